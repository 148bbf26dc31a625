/*
 * Answers the file system, path and console interfaces on POSIX. Most file calls pass straight to
 * the k4t::posix functions, which keep the state that calls share, while path rules and console
 * queries are settled here. SystemServices gives out one object under all three interfaces, and
 * has the process settings read before it returns.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "io/posix/folders.h"
#include "io/posix/identity.h"
#include "io/posix/output_folders.h"
#include "io/posix/outputs.h"
#include "io/services.h"

namespace k4t {
namespace {

// One object for all three services: they share the held folders and the
// table of temporary files.
class PosixServices final : public FileSystem, public PathRules, public Console {
 public:
  // ---- FileSystem
  std::FILE* OpenFile(const std::string& path, const char* mode) override {
    return std::fopen(path.c_str(), mode);
  }

  Status CreateOutput(const std::string& target, const OutputSource& input,
                      std::unique_ptr<OutputFile>& output) override {
    return posix::CreateOutput(target, input, output);
  }
  bool NamesStream(const std::string& path, std::FILE* stream) override {
    FileIdentity of_stream, of_path;
    // A null stream or one that is no regular file, such as a pipe, matches no path.
    return posix::IdentityOfInput(stream, of_stream) && IdentityOf(path, of_path) && of_path == of_stream;
  }
  bool RemoveFile(const std::string& path) override { return posix::RemoveOutputFile(path); }

  bool SameFile(const std::string& a, const std::string& b) override {
    FileIdentity ia, ib;
    // Two paths without an identity are not the same file, even when spelled alike.
    return IdentityOf(a, ia) && IdentityOf(b, ib) && ia == ib;
  }

  bool IdentityOf(const std::string& path, FileIdentity& id) override {
    // A held folder's answer is final: 1 is found, 0 is false without a stat. Only a negative
    // result goes on to stat, which follows links.
    if (const int held = posix::IdentityInHeldFolder(path, id); held >= 0) return held == 1;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    id = posix::IdentityOfStatus(st);
    return true;
  }

  void HoldOutputFolder(const std::string& folder) override { posix::HoldOutputFolder(folder); }
  void ReleaseOutputFolder(const std::string& folder) override { posix::ReleaseOutputFolder(folder); }

  void ClearLastError() override { errno = 0; }
  // Meaningful only if ClearLastError ran before the write, as errno may otherwise hold an older
  // error; EIO keeps the number nonzero.
  int WriteErrorNumber(const std::string&) override { return errno ? errno : EIO; }

  std::string CreateUniqueFile(const std::string& directory, const std::string& prefix) override {
    return posix::CreateTrackedTempFile(directory, prefix);
  }
  void TrackTempFile(const std::string& path) override { posix::TrackTempFile(path); }
  void ForgetTempFile(const std::string& path) override { posix::ForgetTempFile(path); }

  EntryKind KindOf(const std::string& path, bool follow_link) override { return posix::KindOf(path, follow_link); }
  Status ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
    return posix::ListFolder(path, entries);
  }
  Status MakeFolders(const std::string& base, const std::string& relative) override {
    return posix::MakeFolders(base, relative);
  }

  // ---- PathRules
  char Separator() override { return '/'; }
  bool IsSeparator(char c) override { return c == '/'; }
  std::string FileNameOf(const std::string& path) override {
    const size_t slash = path.rfind('/');
    // "out/a.txt" gives "a.txt", and "out/" gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  std::string FoldedPath(const std::string& path) override { return path; }
  std::string TempDirectory() override {
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so back() below has a character to read. The final slash
    // matters because CreateTrackedTempFile joins directory and prefix directly.
    std::string path = (dir && *dir) ? dir : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
  }

  // ---- Console
  void SetBinaryMode(std::FILE*) override {}
  bool IsTerminal(std::FILE* stream) override { return ::isatty(::fileno(stream)) != 0; }
  void PrepareCommandLineProcess() override { posix::PrepareCommandLineProcess(); }
};

}  // namespace

Services SystemServices() {
  static PosixServices services;
  // Finding the umask means setting it to 0 for a moment, so the first call belongs before other
  // threads make files; later calls reuse the stored values.
  posix::ReadProcessSettings();
  return {services, services, services};
}

}  // namespace k4t
