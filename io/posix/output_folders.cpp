#include "io/posix/output_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "io/posix/identity.h"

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

struct Held {
  int fd = -1;
  int holders = 0;
  bool listed = false;                   // `names` is what the folder held
  std::unordered_set<std::string> names;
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
  std::lock_guard<std::mutex> hold(g_lock);
  const auto it = HeldFolders().find(KeyOf(folder));
  if (it == HeldFolders().end() || --it->second.holders > 0) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  HeldFolders().erase(it);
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

void OutputFolder::Taken(const std::string& name) const {
  if (owned_) return;
  std::lock_guard<std::mutex> hold(g_lock);
  if (Held* held = Find(key_)) held->names.insert(name);
}

}  // namespace k4t::posix
