#include "platform/posix_outputs.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/temp_file_registry.h"

namespace k4t::posix {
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

// A temporary file being made, for the handler above.  errno is left alone.
class Making {
 public:
  Making() { g_creating.fetch_add(1); }
  ~Making() { g_creating.fetch_sub(1); }
  Making(const Making&) = delete;
  Making& operator=(const Making&) = delete;
  bool allowed() const {
    if (!g_ending.load()) return true;
    errno = EINTR;
    return false;
  }
};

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

// A hidden name beside `place`, unique per process and call.
std::string HiddenNameBeside(const std::string& place) {
  static const std::string pid = std::to_string(::getpid());
  static std::atomic<unsigned> serial{0};
  return FolderOf(place) + "." + place.substr(place.rfind('/') + 1) + ".k4t" + pid + "-" +
         std::to_string(serial.fetch_add(1)) + ".tmp";
}

// ---- outputs that take a free name: a file without a name, linked in

// The path through which a file without a name is linked; temporary paths
// that begin with it stand for such files.
constexpr char kUnnamedPrefix[] = "/proc/self/fd/";
std::atomic<bool> g_unnamed_works{true};

bool IsUnnamed(const std::string& temp_path) {
  return temp_path.compare(0, sizeof kUnnamedPrefix - 1, kUnnamedPrefix) == 0;
}
int DescriptorOf(const std::string& temp_path) { return std::atoi(temp_path.c_str() + sizeof kUnnamedPrefix - 1); }

// A file without a name in the folder of `place`: nothing of it can be seen
// or be left behind, whatever ends the process, until it is linked in.  The
// stream writes through a second descriptor, so that the file is still open
// for the link once the stream is closed.  Null where there are no such
// files (the caller then makes a named one).
std::FILE* CreateUnnamed(const std::string& place, std::string& temp_path) {
#if defined(__linux__) && defined(O_TMPFILE)
  static const bool linkable = ::access(kUnnamedPrefix, X_OK) == 0;
  if (!linkable || !g_unnamed_works.load(std::memory_order_relaxed)) return nullptr;
  std::string folder = FolderOf(place);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
      g_unnamed_works.store(false, std::memory_order_relaxed);
    return nullptr;
  }
  const int stream_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::FILE* file = stream_fd < 0 ? nullptr : ::fdopen(stream_fd, "wb");
  if (!file) {
    if (stream_fd >= 0) ::close(stream_fd);
    ::close(fd);
    return nullptr;
  }
  temp_path = kUnnamedPrefix + std::to_string(fd);
  return file;
#else
  (void)place;
  (void)temp_path;
  return nullptr;
#endif
}

// ---- outputs in a batch: the replaced file becomes the next temporary file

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

// The kept file emptied for a new output that replaces `old` (or takes a
// free name): only a regular file of this user and group with no other
// link, so that nothing else sees what is written into it.
std::FILE* ReuseKept(const struct stat* old, std::string& temp_path) {
  static const uid_t user = ::geteuid();
  static const gid_t group = ::getegid();
  const struct stat& st = t_kept.status;
  if (st.st_nlink != 1 || st.st_uid != user || st.st_gid != (old ? old->st_gid : group)) return nullptr;
  const int fd = ::open(t_kept.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  const mode_t mode = old ? old->st_mode & 07777 : NewFileMode();
  std::FILE* file = nullptr;
  if ((st.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0) file = ::fdopen(fd, "wb");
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
bool SwapIntoPlace(const std::string& temp_path, const std::string& target) {
  if (t_kept.batches == 0 || !g_exchange_works.load(std::memory_order_relaxed)) return false;
  if (!ExchangeNames(temp_path, target)) {
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == EPERM)
      g_exchange_works.store(false, std::memory_order_relaxed);
    return false;  // also a target not there (any more)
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

// ---- named temporary files

// A new file for an output at `place` that replaces `old` (null: a free
// name), with the mode an output made in its place would get.
std::FILE* CreateTemporary(const std::string& place, const struct stat* old, std::string& temp_path) {
  Making making;
  if (!making.allowed()) return nullptr;
  if (t_kept.path == place) {
    // An output of that very name: the kept file is now just what it replaces.
    LiveTempFiles().Forget(t_kept.path);
    t_kept.path.clear();
  }
  if (!old)
    if (std::FILE* file = CreateUnnamed(place, temp_path)) return file;
  if (!t_kept.path.empty()) {
    if (t_kept.folder == FolderOf(place))
      if (std::FILE* file = ReuseKept(old, temp_path)) return file;
    t_kept.Drop();
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = HiddenNameBeside(place);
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

Status PlaceNamed(const std::string& temp_path, const std::string& target) {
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

// Gives the unnamed file a hidden name beside `place`; 0 or the reason.
int LinkBeside(const std::string& temp_path, const std::string& place, std::string& name) {
  Making making;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (!making.allowed()) return EINTR;
    name = HiddenNameBeside(place);
    LiveTempFiles().Track(name);
    if (::linkat(AT_FDCWD, temp_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int why = errno;
    LiveTempFiles().Forget(name);
    if (why != EEXIST) return why;
  }
  return EEXIST;
}

// Links the unnamed file in as `target`.
Status LinkUnnamed(const std::string& temp_path, const std::string& target) {
  int why = 0;
  if (::linkat(AT_FDCWD, temp_path.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    why = errno;
    if (why == EEXIST) {
      // The name was taken since the output was opened: it is replaced, as
      // a named temporary file would replace it.
      std::string name;
      why = LinkBeside(temp_path, target, name);
      if (why == 0) {
        ::close(DescriptorOf(temp_path));
        return PlaceNamed(name, target);
      }
    }
  }
  ::close(DescriptorOf(temp_path));
  return why == 0 ? Status::Ok() : Status::Fail(std::strerror(why));
}

}  // namespace

std::FILE* OpenOutput(const std::string& target, std::string& temp_path, std::string& place_path) {
  temp_path.clear();
  place_path = target;
  struct stat st;
  const bool exists = ::lstat(target.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    place_path = ResolvedLink(target);
    if (::stat(place_path.c_str(), &st) != 0) return CreateTemporary(place_path, nullptr, temp_path);
  }
  if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return std::fopen(target.c_str(), "wb");
  return CreateTemporary(place_path, exists ? &st : nullptr, temp_path);
}

Status PlaceOutput(const std::string& temp_path, const std::string& target) {
  return IsUnnamed(temp_path) ? LinkUnnamed(temp_path, target) : PlaceNamed(temp_path, target);
}

bool RemoveOutputFile(const std::string& path) {
  if (IsUnnamed(path)) return ::close(DescriptorOf(path)) == 0;  // it goes with its last descriptor
  const bool removed = ::unlink(path.c_str()) == 0;
  LiveTempFiles().Forget(path);
  return removed;
}

void BeginOutputBatch() { ++t_kept.batches; }
void EndOutputBatch() {
  if (t_kept.batches > 0 && --t_kept.batches == 0) t_kept.Drop();
}

void TrackTempFile(const std::string& path) { LiveTempFiles().Track(path); }
void ForgetTempFile(const std::string& path) { LiveTempFiles().Forget(path); }

void RemoveTempFilesOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = RemoveTempFilesAndEnd;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
}

void ReadProcessSettings() { (void)NewFileMode(); }

}  // namespace k4t::posix
