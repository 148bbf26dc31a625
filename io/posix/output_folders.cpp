#include "io/posix/output_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "io/posix/identity.h"
#include "io/posix/quiet_thread.h"

namespace k4t::posix {
namespace {

// One spelling per folder for the table: "d", "d/" and "d//" are one.
std::string KeyOf(const std::string& folder) {
  if (folder.empty()) return ".";
  const size_t end = folder.find_last_not_of('/');
  return end == std::string::npos ? "/" : folder.substr(0, end + 1);
}

// The folder part of `path` (up to its last slash) and the name after it.
void Split(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

int OpenFolder(const std::string& folder) {
#ifdef O_PATH
  constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;  // a place to name files from, nothing to read
#else
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  return ::open(folder.empty() ? "." : folder.c_str(), kFlags);
}

// Files without a name made ahead, on a thread of their own, for the
// outputs of one held folder: making one is about a quarter of the file
// work of a small output, which the thread takes off the run's way.  They
// are files of the folder's file system that no name leads to, gone with
// their descriptors whenever the process ends; so they are what an output
// would have made itself at that moment.  Under g_lock but `folder`.
struct Spares {
  explicit Spares(int descriptor) : folder(descriptor) {}
  ~Spares() {
    for (int fd : ready) ::close(fd);
    ::close(folder);
  }
  Spares(const Spares&) = delete;
  Spares& operator=(const Spares&) = delete;
  const int folder;        // the held folder, as a descriptor of its own
  std::vector<int> ready;
  bool wanted = false;     // waits for the thread
  bool done = false;       // the folder is let go, or its file system has no such files
};

struct Held {
  int fd = -1;
  int holders = 0;
  bool listed = false;                   // `names` is what the folder held
  std::unordered_set<std::string> names;
  std::shared_ptr<Spares> spares;        // once an output asked for one
};

constexpr char kHiddenStart[] = ".k4t";
constexpr char kHiddenEnd[] = ".tmp";
constexpr size_t kHiddenStartLength = sizeof kHiddenStart - 1;
constexpr size_t kHiddenEndLength = sizeof kHiddenEnd - 1;

// The process id in a hidden name (".k4t<pid>-<n>.tmp", as HiddenName
// makes them), or 0 for any other name.
pid_t ProcessOfHiddenName(const char* name) {
  const size_t length = std::strlen(name);
  if (length < kHiddenStartLength + 3 + kHiddenEndLength || std::memcmp(name, kHiddenStart, kHiddenStartLength) != 0 ||
      std::memcmp(name + length - kHiddenEndLength, kHiddenEnd, kHiddenEndLength) != 0)
    return 0;
  const char* p = name + kHiddenStartLength;
  const char* const end = name + length - kHiddenEndLength;
  long long pid = 0;
  const char* const digits = p;
  if (*p == '0') return 0;  // never made so
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
    pid = pid * 10 + (*p - '0');
    if (pid > std::numeric_limits<pid_t>::max()) return 0;
  }
  if (p == digits || p == end || *p != '-' || ++p == end) return 0;
  for (; p < end; ++p)
    if (*p < '0' || *p > '9') return 0;
  return static_cast<pid_t>(pid);
}

// Removes the hidden files `names` in the folder `fd` that ended runs left:
// this user's regular files whose process does not exist (a process of
// another user exists as well: kill says EPERM then).  A name removed is
// taken out of `listed`.
void RemoveLeftovers(int fd, const std::vector<std::string>& names, std::unordered_set<std::string>& listed) {
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  for (const std::string& name : names) {
    const pid_t pid = ProcessOfHiddenName(name.c_str());
    if (pid <= 0 || pid == self || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != user)
      continue;
    if (::unlinkat(fd, name.c_str(), 0) == 0) listed.erase(name);
  }
}

// The names in the folder `fd`, and among them those that may be hidden
// files left by ended runs; false if it cannot be read.
bool ListNames(int fd, std::unordered_set<std::string>& names, std::vector<std::string>& hidden) {
  const int listing = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return false;
  DIR* dir = ::fdopendir(listing);
  if (!dir) {
    ::close(listing);
    return false;
  }
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    names.insert(entry->d_name);
    if (entry->d_name[0] == '.' && ProcessOfHiddenName(entry->d_name) > 0) hidden.emplace_back(entry->d_name);
  }
  const bool complete = errno == 0;
  ::closedir(dir);
  return complete;
}

std::mutex g_lock;
std::unordered_map<std::string, Held>& HeldFolders() {
  static std::unordered_map<std::string, Held> folders;
  return folders;
}

#if defined(__linux__) && defined(O_TMPFILE)
// The thread that makes the spares.  Each folder has a few at a time, a
// small share of what the process may open, so that the run's own files
// always find a number (none at all under a low limit).
class SpareMaker {
 public:
  SpareMaker() : most_(Most()) {}

  size_t most() const { return most_; }

  // With g_lock held by `lock`: returns once the thread has let go of
  // `spares`, whose folder is let go.
  void Forget(std::unique_lock<std::mutex>& lock, const Spares& spares) {
    made_.wait(lock, [&spares] { return !spares.wanted; });
  }

  // Under g_lock: `spares` wants filling.
  void Want(const std::shared_ptr<Spares>& spares) {
    if (spares->wanted || spares->done || !Started()) return;
    spares->wanted = true;
    queue_.push_back(spares);
    wake_.notify_one();
  }

 private:
  static size_t Most() {
    // Under a limit on the address space the thread's stack is room that a
    // translation may need, and whether the thread could start would tell
    // one run from another: no spares then.
    struct rlimit space;
    if (::getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur != RLIM_INFINITY) return 0;
    struct rlimit files;
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    return static_cast<size_t>(std::min<rlim_t>(16, files.rlim_cur / 64));
  }

  // Under g_lock: the thread, started once (quiet_thread.h).
  bool Started() {
    if (state_ == State::kNotYet) {
      // Without one each output makes its own file.
      state_ = StartQuietThread([this] { Run(); }) ? State::kRunning : State::kUnavailable;
    }
    return state_ == State::kRunning;
  }

  void Run() {
    std::vector<int> made;
    made.reserve(most_);
    std::unique_lock<std::mutex> lock(g_lock);
    for (;;) {
      wake_.wait(lock, [this] { return !queue_.empty(); });
      std::shared_ptr<Spares> spares = std::move(queue_.front());
      queue_.pop_front();
      const size_t missing = spares->done ? 0 : most_ - std::min(most_, spares->ready.size());
      lock.unlock();
      bool failed = false;
      while (made.size() < missing) {
        const int fd = ::openat(spares->folder, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
        if (fd < 0) {
          failed = true;  // the output that finds none makes its own and meets the reason
          break;
        }
        made.push_back(fd);
      }
      lock.lock();
      spares->wanted = false;
      if (failed) spares->done = true;
      if (spares->done) {
        for (int fd : made) ::close(fd);
      } else {
        spares->ready.insert(spares->ready.end(), made.begin(), made.end());
      }
      made.clear();
      spares.reset();
      made_.notify_all();
    }
  }

  enum class State { kNotYet, kRunning, kUnavailable };
  const size_t most_;
  std::condition_variable wake_;
  std::condition_variable made_;  // a folder's turn is over
  std::deque<std::shared_ptr<Spares>> queue_;
  State state_ = State::kNotYet;
};

SpareMaker& Maker() {
  // Never destroyed: the thread may still wait on it while the process ends.
  static SpareMaker* const maker = new SpareMaker;
  return *maker;
}
#endif

// The held folder under `key`, or null; call with g_lock held.
Held* Find(const std::string& key) {
  const auto it = HeldFolders().find(key);
  return it == HeldFolders().end() || it->second.fd < 0 ? nullptr : &it->second;
}

// The descriptor of the held folder under `key` (-1: not held), and whether
// `name` may be in it.
int HeldFolder(const std::string& key, const std::string& name, bool& may_hold) {
  std::lock_guard<std::mutex> hold(g_lock);
  const Held* held = Find(key);
  may_hold = !held || !held->listed || held->names.count(name) != 0;
  return held ? held->fd : -1;
}

// What this thread's last IdentityInHeldFolder found at a name, until an
// output is opened under it.  Between the two only the output's input is
// read; a change of the name meanwhile is met as one while the output is
// written (it is looked at again when the output is put in place).
struct LastLook {
  bool valid = false;
  bool found = false;
  std::string key, name;
  struct stat st;
};
thread_local LastLook t_last_look;

// The status of `name` in `fd`, unless `may_hold` says there is none: 0, or
// why there is none.
int LookAt(int fd, const std::string& name, bool may_hold, struct stat& st) {
  if (!may_hold) return ENOENT;
  return ::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

}  // namespace

std::string HiddenName() {
  static const std::string start = kHiddenStart + std::to_string(::getpid()) + "-";
  static std::atomic<unsigned> serial{0};
  return start + std::to_string(serial.fetch_add(1)) + kHiddenEnd;
}

void HoldOutputFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(g_lock);
  Held& held = HeldFolders()[KeyOf(folder)];
  if (held.holders++ > 0) return;
  held.fd = OpenFolder(folder);  // -1: each output tries (and fails) on its own
  std::vector<std::string> hidden;
  held.listed = held.fd >= 0 && ListNames(held.fd, held.names, hidden);
  if (held.listed && !hidden.empty()) RemoveLeftovers(held.fd, hidden, held.names);
}

void ReleaseOutputFolder(const std::string& folder) {
  std::shared_ptr<Spares> spares;  // closed outside the lock
  std::unique_lock<std::mutex> lock(g_lock);
  const auto it = HeldFolders().find(KeyOf(folder));
  if (it == HeldFolders().end() || --it->second.holders > 0) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  spares = std::move(it->second.spares);
  HeldFolders().erase(it);
#if defined(__linux__) && defined(O_TMPFILE)
  // Once let go, the folder has no descriptor of the process left open.
  if (spares) {
    spares->done = true;
    Maker().Forget(lock, *spares);
  }
#endif
  lock.unlock();
}

int IdentityInHeldFolder(const std::string& path, FileIdentity& id) {
  std::string folder, name;
  Split(path, folder, name);
  const std::string key = KeyOf(folder);
  bool may_hold = true;
  const int fd = HeldFolder(key, name, may_hold);
  if (fd < 0) return -1;
  LastLook& look = t_last_look;
  look.valid = false;
  const int why = LookAt(fd, name, may_hold, look.st);
  look.found = why == 0;
  look.key = key;
  look.name = name;
  look.valid = true;
  if (!look.found) {
    errno = why;
    return 0;
  }
  struct stat reached;
  if (!S_ISLNK(look.st.st_mode)) reached = look.st;
  else if (::fstatat(fd, name.c_str(), &reached, 0) != 0) return 0;
  id = IdentityOfStatus(reached);
  return 1;
}

OutputFolder::OutputFolder(const std::string& folder) : key_(KeyOf(folder)) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (const Held* held = Find(key_)) {
      fd_ = held->fd;
      return;
    }
  }
  fd_ = OpenFolder(folder);
  owned_ = fd_ >= 0;
}

OutputFolder::~OutputFolder() {
  if (owned_) {
    const int saved = errno;
    ::close(fd_);
    errno = saved;
  }
}

bool OutputFolder::Look(const std::string& name, struct stat& st) const {
  LastLook& look = t_last_look;
  if (look.valid && !owned_ && look.name == name && look.key == key_) {
    look.valid = false;
    st = look.st;
    errno = 0;
    return look.found;
  }
  bool may_hold = true;
  if (!owned_) (void)HeldFolder(key_, name, may_hold);
  if (LookAt(fd_, name, may_hold, st) == 0) return true;
  errno = 0;  // a free name is no failure: no later text may take it as one
  return false;
}

int OutputFolder::TakeUnnamed() const {
#if defined(__linux__) && defined(O_TMPFILE)
  if (owned_) return -1;
  SpareMaker& maker = Maker();
  if (maker.most() == 0) return -1;
  std::lock_guard<std::mutex> hold(g_lock);
  Held* held = Find(key_);
  if (!held) return -1;
  if (!held->spares) {
    const int folder = ::fcntl(held->fd, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) return -1;
    held->spares = std::make_shared<Spares>(folder);
  }
  Spares& spares = *held->spares;
  int fd = -1;
  if (!spares.ready.empty()) {
    fd = spares.ready.back();
    spares.ready.pop_back();
  }
  // Filled again once half are taken: the thread is woken for a few, not
  // for each one.
  if (spares.ready.size() <= maker.most() / 2) maker.Want(held->spares);
  return fd;
#else
  return -1;
#endif
}

void OutputFolder::Taken(const std::string& name) const {
  if (owned_) return;
  std::lock_guard<std::mutex> hold(g_lock);
  if (Held* held = Find(key_)) held->names.insert(name);
}

}  // namespace k4t::posix
