// Platform services that hand every call to the system's, one class per
// service, for tests that change one call of one of them.
#pragma once

#include "io/services.h"

namespace k4t {

class ForwardingFileSystem : public FileSystem {
 public:
  std::FILE* OpenFile(const std::string& p, const char* mode) override { return os().OpenFile(p, mode); }
  // The system's call receives `out` itself, so a test that wants to change how the output file
  // behaves has to replace or wrap `out` after this returns.
  Status CreateOutput(const std::string& t, const OutputSource& input, std::unique_ptr<OutputFile>& out) override {
    return os().CreateOutput(t, input, out);
  }
  bool NamesStream(const std::string& p, std::FILE* s) override { return os().NamesStream(p, s); }
  bool RemoveFile(const std::string& p) override { return os().RemoveFile(p); }
  bool SameFile(const std::string& a, const std::string& b) override { return os().SameFile(a, b); }
  bool IdentityOf(const std::string& p, FileIdentity& id) override { return os().IdentityOf(p, id); }
  void HoldOutputFolder(const std::string& f) override { os().HoldOutputFolder(f); }
  void ReleaseOutputFolder(const std::string& f) override { os().ReleaseOutputFolder(f); }
  void ClearLastError() override { os().ClearLastError(); }
  int WriteErrorNumber(const std::string& t) override { return os().WriteErrorNumber(t); }
  std::string CreateUniqueFile(const std::string& d, const std::string& prefix) override {
    return os().CreateUniqueFile(d, prefix);
  }
  void TrackTempFile(const std::string& p) override { os().TrackTempFile(p); }
  void ForgetTempFile(const std::string& p) override { os().ForgetTempFile(p); }
  EntryKind KindOf(const std::string& p, bool follow_link) override { return os().KindOf(p, follow_link); }
  Status ListFolder(const std::string& p, std::vector<FolderEntry>& entries) override {
    return os().ListFolder(p, entries);
  }
  Status MakeFolders(const std::string& base, const std::string& relative) override {
    return os().MakeFolders(base, relative);
  }

 private:
  // Looked up on each call and not stored, so constructing a forwarder does not touch
  // SystemServices().
  static FileSystem& os() { return SystemServices().files; }
};

// The answers are independent here: a test that changes Separator() alone still gets the system's
// IsSeparator(), FileNameOf() and FoldedPath(), so related rules need overriding together.
class ForwardingPathRules : public PathRules {
 public:
  char Separator() override { return os().Separator(); }
  bool IsSeparator(char c) override { return os().IsSeparator(c); }
  std::string FileNameOf(const std::string& p) override { return os().FileNameOf(p); }
  std::string FoldedPath(const std::string& p) override { return os().FoldedPath(p); }
  std::string TempDirectory() override { return os().TempDirectory(); }

 private:
  static PathRules& os() { return SystemServices().paths; }
};

class ForwardingConsole : public Console {
 public:
  void SetBinaryMode(std::FILE* s) override { os().SetBinaryMode(s); }
  bool IsTerminal(std::FILE* s) override { return os().IsTerminal(s); }
  void PrepareCommandLineProcess() override { os().PrepareCommandLineProcess(); }

 private:
  static Console& os() { return SystemServices().console; }
};

}  // namespace k4t
