#include "platform/posix_output_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace k4t::posix {
namespace {

// One spelling per folder for the table: "d", "d/" and "d//" are one.
std::string KeyOf(const std::string& folder) {
  if (folder.empty()) return ".";
  const size_t end = folder.find_last_not_of('/');
  return end == std::string::npos ? "/" : folder.substr(0, end + 1);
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
};

std::mutex g_lock;
std::unordered_map<std::string, Held>& HeldFolders() {
  static std::unordered_map<std::string, Held> folders;
  return folders;
}

}  // namespace

void HoldOutputFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(g_lock);
  Held& held = HeldFolders()[KeyOf(folder)];
  if (held.holders++ == 0) held.fd = OpenFolder(folder);  // -1: each output tries (and fails) on its own
}

void ReleaseOutputFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(g_lock);
  const auto it = HeldFolders().find(KeyOf(folder));
  if (it == HeldFolders().end() || --it->second.holders > 0) return;
  if (it->second.fd >= 0) ::close(it->second.fd);
  HeldFolders().erase(it);
}

OutputFolder::OutputFolder(const std::string& folder) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    const auto it = HeldFolders().find(KeyOf(folder));
    if (it != HeldFolders().end() && it->second.fd >= 0) {
      fd_ = it->second.fd;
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

}  // namespace k4t::posix
