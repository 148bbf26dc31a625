/*
 * Tells what kind of entry a path names, lists one folder, and creates a chain of folders below a
 * base. Listing and creating go through descriptors, and a link is refused at the folder being
 * listed and at each level created. The two report failure as a Status with the system's error
 * text, so errno is saved before calls that may change it.
 */
#include "io/posix/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/error_texts.h"
#include "io/posix/output_folders.h"

namespace k4t::posix {
namespace {

EntryKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  return EntryKind::kOther;
}

// A descriptor that closes itself, errno kept.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) {
      const int saved = errno;
      ::close(fd_);
      errno = saved;
    }
    fd_ = fd;
  }

 private:
  int fd_;
};

#ifdef O_PATH
constexpr int kPlaceFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;  // a folder to name things from
#else
constexpr int kPlaceFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

}  // namespace

// A failed status call of any sort gives kNone, so a dangling link is kNone when followed and
// kLink when not.
EntryKind KindOf(const std::string& path, bool follow_link) {
  struct stat st;
  const int got = follow_link ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  return got == 0 ? KindOfMode(st.st_mode) : EntryKind::kNone;
}

Status ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
  // O_NOFOLLOW: a folder that became a link since it was found is not read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!dir) {
    const int why = errno;
    // A successful fdopendir hands the descriptor to closedir; only after its failure is it still
    // ours to close.
    if (fd >= 0) ::close(fd);
    return Status::Fail(texts::CannotReadFolder(path, std::strerror(why == ELOOP ? ENOTDIR : why)));
  }
  // readdir returns null both at the end and on an error, and only errno tells them apart, so it
  // is zeroed before the loop and after each entry.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    FolderEntry found;
    found.name = name;
    switch (entry->d_type) {
      case DT_REG: found.kind = EntryKind::kFile; break;
      case DT_DIR: found.kind = EntryKind::kFolder; break;
      case DT_LNK: found.kind = EntryKind::kLink; break;
      case DT_UNKNOWN: {
        // Some file systems do not tell: a look at the name itself.
        struct stat st;
        // An entry that vanished since it was read stays in the list, as kNone.
        found.kind = ::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? KindOfMode(st.st_mode)
                                                                                : EntryKind::kNone;
        break;
      }
      default: found.kind = EntryKind::kOther; break;
    }
    entries.push_back(std::move(found));
    errno = 0;
  }
  const int why = errno;
  ::closedir(dir);
  // Entries read before the error remain in `entries`.
  if (why != 0) return Status::Fail(texts::CannotReadFolder(path, std::strerror(why)));
  return Status::Ok();
}

Status MakeFolders(const std::string& base, const std::string& relative) {
  // From the folder as the run holds it (or as it is now), one level at a
  // time, each opened without following a link.
  const OutputFolder held(base);
  if (held.fd() < 0) return Status::Fail(texts::CannotCreateFolder(base, std::strerror(errno)));
  Descriptor level;
  int at = held.fd();
  std::string made = base;
  if (!made.empty() && made.back() != '/') made += '/';
  // Empty parts and "." are skipped: "a//b/./c" makes a, a/b and a/b/c.
  for (size_t start = 0; start < relative.size();) {
    size_t end = relative.find('/', start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    made += name;
    // EEXIST is no failure yet: the open below finds out whether what is there is a folder.
    if (::mkdirat(at, name.c_str(), 0777) != 0 && errno != EEXIST)
      return Status::Fail(texts::CannotCreateFolder(made, std::strerror(errno)));
    const int next = ::openat(at, name.c_str(), kPlaceFlags | O_NOFOLLOW);
    if (next < 0) {
      const int why = errno;
      // The open's error alone may not tell a link from a plain file, so the name is looked at to
      // choose the text.
      struct stat st;
      if (::fstatat(at, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return Status::Fail(texts::CannotCreateFolder(made, texts::kFolderIsLink));
      return Status::Fail(texts::CannotCreateFolder(made, std::strerror(why == ELOOP ? ENOTDIR : why)));
    }
    // Closes the level above, no longer needed once `next` is open; the base's descriptor stays
    // with `held`.
    level.Reset(next);
    at = next;
    made += '/';
  }
  return Status::Ok();
}

}  // namespace k4t::posix
