// The file services of `k4t convert --check`: every file is read as a run
// reads it, nothing is written.  An output that would be put in place is
// compared with the file under its name instead.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "cli/batch.h"
#include "io/file_system.h"

namespace k4t::cli {

class OutputComparison final : public FileSystem {
 public:
  explicit OutputComparison(FileSystem& files) : files_(files) {}

  // What the output last put in place under `target` was found to be, and
  // forgets it; kNone when none was (its translation failed).
  OutputVerdict Take(const std::string& target);

  std::FILE* OpenFile(const std::string& path, const char* mode) override { return files_.OpenFile(path, mode); }
  Status CreateOutput(const std::string& target, const OutputSource& input,
                      std::unique_ptr<OutputFile>& output) override;
  bool NamesStream(const std::string& path, std::FILE* stream) override { return files_.NamesStream(path, stream); }
  bool RemoveFile(const std::string&) override { return true; }  // nothing of its own to take back
  bool SameFile(const std::string& a, const std::string& b) override { return files_.SameFile(a, b); }
  bool IdentityOf(const std::string& path, FileIdentity& id) override { return files_.IdentityOf(path, id); }
  void HoldOutputFolder(const std::string& folder) override { files_.HoldOutputFolder(folder); }
  void ReleaseOutputFolder(const std::string& folder) override { files_.ReleaseOutputFolder(folder); }
  void ClearLastError() override { files_.ClearLastError(); }
  int WriteErrorNumber(const std::string& target) override { return files_.WriteErrorNumber(target); }
  std::string CreateUniqueFile(const std::string&, const std::string&) override { return {}; }
  void TrackTempFile(const std::string&) override {}
  void ForgetTempFile(const std::string&) override {}
  EntryKind KindOf(const std::string& path, bool follow_link) override { return files_.KindOf(path, follow_link); }
  Status ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
    return files_.ListFolder(path, entries);
  }
  Status MakeFolders(const std::string&, const std::string&) override { return Status::Ok(); }

  // An output that would be put in place with `bytes`.
  void Placed(const std::string& target, const std::string& bytes);

 private:
  FileSystem& files_;
  std::mutex lock_;
  std::unordered_map<std::string, OutputVerdict> verdicts_;
};

}  // namespace k4t::cli
