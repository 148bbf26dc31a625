/*
 * Reads the size from the open stream's descriptor, leaving `*bytes` untouched when it returns
 * false.
 */
#include <sys/stat.h>

#include "platform/file_size.h"

namespace k4t {

bool RegularFileSize(std::FILE* file, uint64_t* bytes) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *bytes = static_cast<uint64_t>(status.st_size);
  return true;
}

}  // namespace k4t
