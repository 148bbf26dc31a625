/*
 * Answers the platform interface with POSIX and C library calls. Paths, file identity and streams
 * are dealt with here, while outputs and tracked temporary files are passed on to the k4t::posix
 * functions, which hold the state; the class itself has none. An output runs from OpenOutput,
 * which fills in both paths, to ReplaceFile, or to RemoveFile when it is given up.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/posix_outputs.h"
#include "platform/services.h"

namespace k4t {
namespace {

class PosixServices final : public PlatformServices {
 public:
  std::string TempDirectory() override {
    const char* dir = std::getenv("TMPDIR");
    std::string path = (dir && *dir) ? dir : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
  }

  std::string CreateUniqueFile(const std::string& directory, const std::string& prefix) override {
    std::string pattern = directory + prefix + "XXXXXX";
    // mkstemp writes the chosen characters over the six X's, so it needs a writable, terminated
    // copy: "/tmp/" and "ab" go in as "/tmp/abXXXXXX".
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return std::string(name.data());
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    FileIdentity ia, ib;
    return IdentityOf(a, ia) && IdentityOf(b, ib) && ia == ib;
  }

  bool IdentityOf(const std::string& path, FileIdentity& id) override {
    struct stat st;
    // stat follows symbolic links, so a link and its target get one identity.
    if (::stat(path.c_str(), &st) != 0) return false;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.file = static_cast<std::uint64_t>(st.st_ino);
    return true;
  }

  std::string FoldedPath(const std::string& path) override { return path; }

  char Separator() override { return '/'; }
  bool IsSeparator(char c) override { return c == '/'; }
  std::string FileNameOf(const std::string& path) override {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }

  std::FILE* OpenFile(const std::string& path, const char* mode) override {
    return std::fopen(path.c_str(), mode);
  }

  std::FILE* OpenOutput(const std::string& target, std::string& temp_path,
                        std::string& place_path) override {
    return posix::OpenOutput(target, temp_path, place_path);
  }
  Status ReplaceFile(const std::string& temp_path, const std::string& target) override {
    return posix::PlaceOutput(temp_path, target);
  }
  bool RemoveFile(const std::string& path) override { return posix::RemoveOutputFile(path); }
  void BeginOutputBatch() override { posix::BeginOutputBatch(); }
  void EndOutputBatch() override { posix::EndOutputBatch(); }

  void ClearLastError() override { errno = 0; }
  // A failed write that left errno at 0 is reported as EIO, so the result is never 0.
  int WriteErrorNumber(const std::string&) override { return errno ? errno : EIO; }
  void SetBinaryMode(std::FILE*) override {}
  bool IsTerminal(std::FILE* stream) override { return ::isatty(::fileno(stream)) != 0; }

  void TrackTempFile(const std::string& path) override { posix::TrackTempFile(path); }
  void ForgetTempFile(const std::string& path) override { posix::ForgetTempFile(path); }
  void RemoveTempFilesOnInterrupt() override { posix::RemoveTempFilesOnInterrupt(); }
};

}  // namespace

PlatformServices& SystemServices() {
  static PosixServices services;
  // Runs on every call, but the umask is read only once; that read sets it to 0 for a moment, so
  // the first call belongs before other threads create files.
  posix::ReadProcessSettings();
  return services;
}

}  // namespace k4t
