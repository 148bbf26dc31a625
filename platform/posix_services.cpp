#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/services.h"
#include "platform/temp_file_registry.h"

namespace k4t {
namespace {

TempFileRegistry& LiveTempFiles() {
  static TempFileRegistry registry;
  return registry;
}

// An interruption and the creation of temporary files on other threads:
// once `g_ending` is set no new file is begun, and the handler waits (a
// little, in case it interrupted a creation on its own thread) for the ones
// under way before it removes them all.
std::atomic<bool> g_ending{false};
std::atomic<int> g_creating{0};

void RemoveTempFilesAndEnd(int signal_number) {
  g_ending.store(true);
  for (int i = 0; i < 100 && g_creating.load() > 0; ++i) {
    const struct timespec pause = {0, 1000000};  // 1 ms
    ::nanosleep(&pause, nullptr);
  }
  LiveTempFiles().RemoveAll([](const char* path) { ::unlink(path); });
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// The folder part of `path` including its last slash; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A symbolic link is replaced through: the file it points to gets the output.
std::string ResolvedLink(const std::string& link) {
  char* real = ::realpath(link.c_str(), nullptr);
  if (!real) return link;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

// The mode of a new file: 0666 less the umask (read once, before any
// thread of the process writes files).
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// Swaps two names in one step, so that the file an output replaces stays
// behind under the temporary name; false (errno set) where the system has no
// such call.
bool ExchangeNames(const std::string& a, const std::string& b) {
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
  errno = ENOSYS;
  return false;
#endif
}

// Cleared for the process once the file system refuses the swap.
std::atomic<bool> g_exchange_works{true};

// The replaced file a thread keeps during a batch of outputs: tracked as a
// temporary file all the while, so an interruption removes it too.
struct KeptFile {
  int batches = 0;      // nesting of BeginOutputBatch
  std::string path;     // empty when none is kept
  std::string folder;   // FolderOf(path)
  struct stat status;   // as found under `path` once swapped out
  ~KeptFile() { Drop(); }
  void Drop() {
    if (path.empty()) return;
    ::unlink(path.c_str());
    LiveTempFiles().Forget(path);
    path.clear();
  }
};
thread_local KeptFile t_kept;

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
    temp_path.clear();
    place_path = target;
    struct stat st;
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
      place_path = ResolvedLink(target);
      if (::stat(place_path.c_str(), &st) != 0) return CreateBeside(place_path, nullptr, temp_path);
    }
    if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return std::fopen(target.c_str(), "wb");
    return CreateBeside(place_path, exists ? &st : nullptr, temp_path);
  }

 private:
  // A new file in the folder of `place`; `old` is what it will replace.
  static std::FILE* CreateBeside(const std::string& place, const struct stat* old, std::string& temp_path) {
    g_creating.fetch_add(1);
    std::FILE* file = nullptr;
    if (!g_ending.load()) {
      file = CreateTracked(place, old, temp_path);
    } else {
      errno = EINTR;
    }
    const int why = errno;
    g_creating.fetch_sub(1);
    errno = why;
    return file;
  }

  static std::FILE* CreateTracked(const std::string& place, const struct stat* old, std::string& temp_path) {
    if (t_kept.path == place) {
      // An output of that very name: the kept file is now just what it replaces.
      LiveTempFiles().Forget(t_kept.path);
      t_kept.path.clear();
    }
    if (!t_kept.path.empty()) {
      if (t_kept.folder == FolderOf(place))
        if (std::FILE* file = ReuseKept(old, temp_path)) return file;
      t_kept.Drop();
    }
    static const std::string pid = std::to_string(::getpid());
    static std::atomic<unsigned> serial{0};
    const std::string stem = FolderOf(place) + "." + place.substr(place.rfind('/') + 1) + ".k4t" + pid + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
      // Hidden, and unique per process and call.
      const std::string name = stem + std::to_string(serial.fetch_add(1)) + ".tmp";
      LiveTempFiles().Track(name);
      // A new file only ("x"), 0666 less the umask as a new output would get.
      std::FILE* file = std::fopen(name.c_str(), "wbxe");
      if (!file) {
        const int why = errno;
        LiveTempFiles().Forget(name);
        errno = why;
        if (why == EEXIST) continue;
        return nullptr;
      }
      // A replaced file keeps its mode.
      const mode_t mode = old ? old->st_mode & 07777 : NewFileMode();
      if (mode != NewFileMode()) (void)::fchmod(::fileno(file), mode);
      temp_path = name;
      return file;
    }
    return nullptr;
  }

  // The kept file emptied for a new output that replaces `old` (or takes a
  // free name): only a regular file of this user and group with no other
  // link, so that nothing else sees what is written into it.
  static std::FILE* ReuseKept(const struct stat* old, std::string& temp_path) {
    static const uid_t user = ::geteuid();
    static const gid_t group = ::getegid();
    const struct stat& st = t_kept.status;
    if (st.st_nlink != 1 || st.st_uid != user || st.st_gid != (old ? old->st_gid : group)) return nullptr;
    const int fd = ::open(t_kept.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    const mode_t mode = old ? old->st_mode & 07777 : NewFileMode();
    std::FILE* file = nullptr;
    if (((st.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0)) file = ::fdopen(fd, "wb");
    if (!file) {
      ::close(fd);
      return nullptr;
    }
    temp_path = std::move(t_kept.path);
    t_kept.path.clear();
    return file;
  }

  // In a batch, swaps `temp_path` with a regular file at `target` and keeps
  // the replaced file under the temporary name; false where that did not
  // happen and a plain rename must follow.
  static bool SwapIntoPlace(const std::string& temp_path, const std::string& target) {
    if (t_kept.batches == 0 || !g_exchange_works.load(std::memory_order_relaxed)) return false;
    if (!ExchangeNames(temp_path, target)) {
      if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == EPERM)
        g_exchange_works.store(false, std::memory_order_relaxed);
      return false;  // also a target not there (yet)
    }
    struct stat st;
    if (::lstat(temp_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      // Something other than a file had taken the target's name: give it
      // back, and let the rename decide as it would have.
      if (!ExchangeNames(temp_path, target)) {
        LiveTempFiles().Forget(temp_path);  // never removed: it is not ours
        return true;
      }
      return false;
    }
    t_kept.Drop();
    t_kept.path = temp_path;
    t_kept.folder = FolderOf(temp_path);
    t_kept.status = st;
    return true;
  }

 public:
  Status ReplaceFile(const std::string& temp_path, const std::string& target) override {
    if (SwapIntoPlace(temp_path, target)) return Status::Ok();
    if (::rename(temp_path.c_str(), target.c_str()) != 0) {
      const int why = errno;
      ::unlink(temp_path.c_str());
      LiveTempFiles().Forget(temp_path);
      return Status::Fail(std::strerror(why));
    }
    LiveTempFiles().Forget(temp_path);
    return Status::Ok();
  }

  bool RemoveFile(const std::string& path) override {
    const bool removed = ::unlink(path.c_str()) == 0;
    LiveTempFiles().Forget(path);
    return removed;
  }

  void BeginOutputBatch() override { ++t_kept.batches; }
  void EndOutputBatch() override {
    if (t_kept.batches > 0 && --t_kept.batches == 0) t_kept.Drop();
  }

  void ClearLastError() override { errno = 0; }
  int WriteErrorNumber(const std::string&) override { return errno ? errno : EIO; }
  void SetBinaryMode(std::FILE*) override {}
  bool IsTerminal(std::FILE* stream) override { return ::isatty(::fileno(stream)) != 0; }

  void TrackTempFile(const std::string& path) override { LiveTempFiles().Track(path); }
  void ForgetTempFile(const std::string& path) override { LiveTempFiles().Forget(path); }

  void RemoveTempFilesOnInterrupt() override {
    struct sigaction action {};
    action.sa_handler = RemoveTempFilesAndEnd;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
  }
};

}  // namespace

PlatformServices& SystemServices() {
  static PosixServices services;
  (void)NewFileMode();
  return services;
}

}  // namespace k4t
