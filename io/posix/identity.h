// The identity of a file as a POSIX status gives it.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "io/file_system.h"

namespace k4t::posix {

inline FileIdentity IdentityOfStatus(const struct stat& st) {
  FileIdentity id;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.file = static_cast<std::uint64_t>(st.st_ino);
  return id;
}

}  // namespace k4t::posix
