// What a reader learns of a file it has just opened, from one status: a
// regular file's size (it is read up to it) and, on POSIX, the identity that
// an output made from it is checked against.
#pragma once

#include <cstdint>
#include <cstdio>

#include "io/file_system.h"

namespace k4t {

struct OpenedFileStatus {
  bool regular = false;     // a regular file of `size` bytes
  uint64_t size = 0;
  bool identified = false;  // `identity` is the file's
  FileIdentity identity;
};

// Nothing is known of a pipe, a device, or what cannot be told.
OpenedFileStatus StatusOfOpenedFile(std::FILE* file);

}  // namespace k4t
