#include "io/posix/outputs.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "base/error_texts.h"
#include "io/posix/file_releaser.h"
#include "io/posix/identity.h"
#include "io/posix/output_folders.h"
#include "io/temp_file_registry.h"

namespace k4t::posix {
namespace {

TempFileRegistry& LiveTempFiles() {
  static TempFileRegistry registry;
  return registry;
}

// An interruption and the naming of temporary files on other threads: once
// `g_ending` is set no new name is taken, and the handler waits (a little,
// in case it interrupted one on its own thread) for the ones under way
// before it removes them all.
std::atomic<bool> g_ending{false};
std::atomic<int> g_naming{0};

void RemoveTempFilesAndEnd(int signal_number) {
  g_ending.store(true);
  for (int i = 0; i < 100 && g_naming.load() > 0; ++i) {
    const struct timespec pause = {0, 1000000};  // 1 ms
    ::nanosleep(&pause, nullptr);
  }
  LiveTempFiles().RemoveAll([](int folder, const char* path) {
    ::unlinkat(folder == TempFileRegistry::kNoFolder ? AT_FDCWD : folder, path, 0);
  });
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// A temporary name being taken, for the handler above.  errno is left alone.
class Naming {
 public:
  Naming() { g_naming.fetch_add(1); }
  ~Naming() { g_naming.fetch_sub(1); }
  Naming(const Naming&) = delete;
  Naming& operator=(const Naming&) = delete;
  bool allowed() const {
    if (!g_ending.load()) return true;
    errno = EINTR;
    return false;
  }
};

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

// Who the run's new files belong to.
uid_t RunningUser() {
  static const uid_t user = ::geteuid();
  return user;
}
gid_t RunningGroup() {
  static const gid_t group = ::getegid();
  return group;
}

// The permissions of the file that replaces `old`.  The new file belongs
// to the user who runs the conversion, so it takes the old file's mode only
// where that file was this user's own: a mode that someone else chose (in a
// folder shared with them) would let them write, or run with this user's
// rights, what this user converts; it has a new file's mode then.  The bits
// kept are the 0777 ones (never setuid, setgid or sticky), and with them
// the old file's group: where this user may not give a file that group,
// no group gets the group bits.
struct Permissions {
  mode_t mode;
  gid_t group;  // RunningGroup(): left as the file is made
};
Permissions PermissionsReplacing(const struct stat& old) {
  if (old.st_uid != RunningUser()) return {NewFileMode(), RunningGroup()};
  return {static_cast<mode_t>(old.st_mode & 0777), old.st_gid};
}

// True if `name` in `folder` is the file `input`, or a link to it; `found`
// is the status of the name if it was just taken.
bool NamesFile(int folder, const char* name, const FileIdentity& input, const struct stat* found) {
  struct stat st;
  if (found) st = *found;
  else if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (IdentityOfStatus(st) == input) return true;
  return S_ISLNK(st.st_mode) && ::fstatat(folder, name, &st, 0) == 0 && IdentityOfStatus(st) == input;
}

bool WriteAll(int fd, const char* data, size_t length) {
  bool released = false;
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The room may be held by files that outputs replaced, not freed yet.
      if ((errno == ENOSPC || errno == EDQUOT) && !released) {
        released = true;
        ReleaseHeldFilesNow();
        continue;
      }
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// The path through which a file without a name is linked in.
#if defined(__linux__) && defined(O_TMPFILE)
constexpr bool kUnnamedFiles = true;
#else
constexpr bool kUnnamedFiles = false;
#define O_TMPFILE 0
#endif
std::atomic<bool> g_unnamed_works{kUnnamedFiles};

bool UnnamedFilesWork() {
  static const bool linkable = kUnnamedFiles && ::access("/proc/self/fd/", X_OK) == 0;
  return linkable && g_unnamed_works.load(std::memory_order_relaxed);
}

#ifndef AT_EMPTY_PATH
#define AT_EMPTY_PATH 0
#endif
// Linking by the descriptor itself spares the walk through /proc; a system
// that allows it only to the privileged says ENOENT (before Linux 6.10).
std::atomic<bool> g_links_by_descriptor{kUnnamedFiles && AT_EMPTY_PATH != 0};

// Gives the file without a name open as `fd` the name `name` in `folder`:
// 0 or the reason.
int LinkUnnamed(int fd, int folder, const char* name) {
  if (g_links_by_descriptor.load(std::memory_order_relaxed)) {
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return errno;
    g_links_by_descriptor.store(false, std::memory_order_relaxed);
  }
  const std::string from = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, from.c_str(), folder, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// One output.  How it is written: in place (a device or pipe), or as a file
// without a name that is linked in under the output's name, or (where a
// file has that name) under a hidden one that is renamed over it; where the
// file system has no files without a name, as a file with a hidden name
// from the start.
class PosixOutput final : public OutputFile {
 public:
  PosixOutput(const std::string& target, const OutputSource& input)
      : target_(target), folder_(FolderPart(target)), name_(target.substr(target.rfind('/') + 1)), input_(input) {}
  ~PosixOutput() override { Drop(); }

  Status Open();
  bool Write(const char* data, size_t length) override { return WriteAll(fd_, data, length); }
  Status Place() override;

 private:
  enum class Kind { kInPlace, kUnnamed, kNamed };

  static std::string FolderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  }
  int folder() const { return folder_.fd(); }
  Status CannotCreate(int why) const { return Status::Fail(texts::CannotCreateOutput(target_, std::strerror(why))); }
  Status WriteFailed(int why) const { return Status::Fail(texts::WriteError(target_, std::strerror(why))); }
  // True if the output's name is (a link to) the input (`found`: see
  // NamesFile).  The input's identity is looked up only once a file has
  // the name.
  bool Refused(const struct stat* found = nullptr);
  bool OpenInPlace(bool follow);
  int StandardStreamOfLink() const;
  bool OpenStandardStream(int stream);
  Status OpenNew(const Permissions& permissions);
  void Permit(const Permissions& permissions) const;
  int LinkHidden();                   // gives the unnamed file a hidden name; 0 or the reason
  int RenameHidden();                 // the hidden name over the output's; 0 or the reason
  // The file now under the output's name, held open for ReleaseLater, and
  // its status; -1 if none is held.
  int HoldReplaced(struct stat& st) const;
  void ForgetHidden();
  void Drop();

  std::string target_;
  OutputFolder folder_;
  std::string name_;
  OutputSource input_;     // identified once looked up
  bool input_looked_up_ = false;
  Kind kind_ = Kind::kNamed;
  bool replaces_ = false;  // a file had the name when the output was opened
  int fd_ = -1;
  std::string hidden_;     // the hidden name while it exists
};

bool PosixOutput::Refused(const struct stat* found) {
  if (!input_.identified && !input_looked_up_) {
    input_looked_up_ = true;
    input_.identified = IdentityOfInput(input_.stream, input_.identity);
  }
  return input_.identified && NamesFile(folder(), name_.c_str(), input_.identity, found);
}

// A device or pipe is written in place; false (nothing open) if what the
// name reaches is a file after all, to be replaced like any other.
bool PosixOutput::OpenInPlace(bool follow) {
  fd_ = ::openat(folder(), name_.c_str(), O_WRONLY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    kind_ = Kind::kInPlace;
    return true;
  }
  ::close(fd_);
  fd_ = -1;
  return false;
}

// 1 or 2 when the link at the name stands for standard output or error
// (/dev/stdout, /dev/stderr, /dev/fd/1, /proc/self/fd/2 and their like),
// else -1.  Other numbers are never taken: they may be the run's own files
// (its input among them).
int PosixOutput::StandardStreamOfLink() const {
  const auto stream_number = [](const std::string& text) { return text == "1" ? 1 : text == "2" ? 2 : -1; };
#ifdef __linux__
  struct statfs where;
  if (::fstatfs(folder(), &where) == 0 && where.f_type == PROC_SUPER_MAGIC) return stream_number(name_);
#endif
  char text[64];
  const ssize_t n = ::readlinkat(folder(), name_.c_str(), text, sizeof text - 1);
  if (n <= 0) return -1;
  const std::string link(text, static_cast<size_t>(n));
  for (const char* prefix : {"/proc/self/fd/", "/proc/thread-self/fd/", "/dev/fd/"}) {
    const std::string start(prefix);
    if (link.compare(0, start.size(), start) == 0) return stream_number(link.substr(start.size()));
  }
  return -1;
}

// Written through the stream's own descriptor, so that what the program
// prints there afterwards follows the text instead of overwriting it.
bool PosixOutput::OpenStandardStream(int stream) {
  if (stream < 0) return false;
  fd_ = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) return false;
  kind_ = Kind::kInPlace;
  return true;
}

// Gives the file just made (with a new file's mode and group) `permissions`.
void PosixOutput::Permit(const Permissions& permissions) const {
  mode_t mode = permissions.mode;
  if (permissions.group != RunningGroup() && ::fchown(fd_, static_cast<uid_t>(-1), permissions.group) != 0)
    mode &= ~static_cast<mode_t>(070);
  if (mode != NewFileMode()) (void)::fchmod(fd_, mode);
}

// A replacement too is written without a name, and given its hidden name
// only just before the rename (LinkHidden): a run that SIGKILL or a crash
// ends while it writes leaves nothing behind.
Status PosixOutput::OpenNew(const Permissions& permissions) {
  if (UnnamedFilesWork()) {
    fd_ = folder_.TakeUnnamed();
    if (fd_ < 0) fd_ = ::openat(folder(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      kind_ = Kind::kUnnamed;
      Permit(permissions);
      return Status::Ok();
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return CannotCreate(errno);
    g_unnamed_works.store(false, std::memory_order_relaxed);  // this file system has no such files
  }
  kind_ = Kind::kNamed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    Naming naming;
    if (!naming.allowed()) return CannotCreate(EINTR);
    hidden_ = HiddenName();
    LiveTempFiles().Track(hidden_, folder());
    fd_ = ::openat(folder(), hidden_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      Permit(permissions);
      return Status::Ok();
    }
    const int why = errno;
    ForgetHidden();
    if (why != EEXIST) return CannotCreate(why);
  }
  return CannotCreate(EEXIST);
}

Status PosixOutput::Open() {
  if (folder() < 0) return CannotCreate(errno);
  struct stat st;
  const Permissions fresh = {NewFileMode(), RunningGroup()};
  if (!folder_.Look(name_, st)) return OpenNew(fresh);
  replaces_ = true;
  if (Refused(&st)) return Status::Fail(texts::OutputIsInput(target_));
  if (S_ISLNK(st.st_mode)) {
    // A link is replaced, never written through, unless it leads to a
    // device or stands for standard output or error.
    struct stat reached;
    const bool reaches = ::fstatat(folder(), name_.c_str(), &reached, 0) == 0 && !S_ISDIR(reached.st_mode);
    if (reaches && OpenStandardStream(StandardStreamOfLink())) return Status::Ok();
    if (reaches && !S_ISREG(reached.st_mode) && OpenInPlace(true)) return Status::Ok();
  } else if (S_ISREG(st.st_mode)) {
    return OpenNew(PermissionsReplacing(st));
  } else if (!S_ISDIR(st.st_mode) && OpenInPlace(false)) {
    return Status::Ok();  // (a folder fails when the output is placed)
  }
  return OpenNew(fresh);
}

int PosixOutput::LinkHidden() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    Naming naming;
    if (!naming.allowed()) return EINTR;
    hidden_ = HiddenName();
    LiveTempFiles().Track(hidden_, folder());
    const int why = LinkUnnamed(fd_, folder(), hidden_.c_str());
    if (why == 0) return 0;
    ForgetHidden();
    if (why != EEXIST) return why;
  }
  return EEXIST;
}

int PosixOutput::HoldReplaced(struct stat& st) const {
#ifdef O_PATH
  // Only where a file is expected: a new output's name was free.
  if (!replaces_ && kind_ != Kind::kUnnamed) return -1;
  const int fd = ::openat(folder(), name_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0 && ::fstat(fd, &st) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
#else
  (void)st;
  return -1;
#endif
}

int PosixOutput::RenameHidden() {
  struct stat st;
  const int replaced = HoldReplaced(st);
  int why = 0;
  if (Refused(replaced >= 0 ? &st : nullptr)) why = -1;
  else if (::renameat(folder(), hidden_.c_str(), folder(), name_.c_str()) != 0) why = errno;
  else ForgetHidden();
  if (replaced >= 0) ReleaseLater(replaced);
  return why;
}

void PosixOutput::ForgetHidden() {
  LiveTempFiles().Forget(hidden_, folder());
  hidden_.clear();
}

Status PosixOutput::Place() {
  int why = 0;
  if (kind_ == Kind::kUnnamed) {
    why = EEXIST;
    if (!replaces_) why = LinkUnnamed(fd_, folder(), name_.c_str());
    // A name taken (before or since the output was opened) is replaced.
    if (why == EEXIST && (why = LinkHidden()) == 0) why = RenameHidden();
  } else if (kind_ == Kind::kNamed) {
    why = RenameHidden();
  }
  const int descriptor = fd_;
  fd_ = -1;
  const bool closed = ::close(descriptor) == 0 || errno == EINTR;
  if (why == 0 && !closed) why = errno;
  Drop();
  // A name found taken when the output was opened is known to the folder.
  if (why == 0 && kind_ != Kind::kInPlace && !replaces_) folder_.Taken(name_);
  if (why == -1) return Status::Fail(texts::OutputIsInput(target_));
  return why == 0 ? Status::Ok() : WriteFailed(why);
}

void PosixOutput::Drop() {
  if (fd_ >= 0) ::close(fd_);  // a file without a name goes with its last descriptor
  fd_ = -1;
  if (!hidden_.empty()) {
    ::unlinkat(folder(), hidden_.c_str(), 0);
    ForgetHidden();
  }
}

}  // namespace

bool IdentityOfInput(std::FILE* stream, FileIdentity& id) {
  struct stat st;
  if (!stream || ::fstat(::fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id = IdentityOfStatus(st);
  return true;
}

Status CreateOutput(const std::string& target, const OutputSource& input, std::unique_ptr<OutputFile>& output) {
  auto file = std::make_unique<PosixOutput>(target, input);
  if (Status opened = file->Open(); !opened) return opened;
  output = std::move(file);
  return Status::Ok();
}

bool RemoveOutputFile(const std::string& path) {
  const bool removed = ::unlink(path.c_str()) == 0;
  LiveTempFiles().Forget(path);
  return removed;
}

void TrackTempFile(const std::string& path) { LiveTempFiles().Track(path); }
void ForgetTempFile(const std::string& path) { LiveTempFiles().Forget(path); }

std::string CreateTrackedTempFile(const std::string& directory, const std::string& prefix) {
  std::string path = directory + prefix + "XXXXXX";
  // Made and tracked in one step as the handler sees it: this thread takes
  // no interruption in between (one that comes is handled once the file is
  // tracked), and a handler on another thread waits for the naming.
  sigset_t interruptions, before;
  sigemptyset(&interruptions);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interruptions, s);
  pthread_sigmask(SIG_BLOCK, &interruptions, &before);
  int fd = -1;
  {
    Naming naming;
    if (naming.allowed()) {
      fd = ::mkstemp(&path[0]);
      if (fd >= 0) LiveTempFiles().Track(path);
    }
  }
  const int why = errno;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) {
    errno = why;
    return {};
  }
  ::close(fd);
  return path;
}

void PrepareCommandLineProcess() {
  struct sigaction action {};
  action.sa_handler = RemoveTempFilesAndEnd;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &action, nullptr);
  // A reader gone or a file size limit: the write fails with EPIPE or
  // EFBIG, which the run reports with the file's name like any write error.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  // A standard stream that was closed keeps its number taken, so that no
  // output file can get it (and a path printed land in it): writes to it
  // fail with EBADF as they would have.
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) (void)::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
}

void ReadProcessSettings() {
  (void)NewFileMode();
  (void)RunningUser();
  (void)RunningGroup();
}

}  // namespace k4t::posix
