/*
 * Asks the stream's own descriptor, not a path; on failure or for a non-regular file, *bytes stays
 * untouched.
 */
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/file_size.h"

namespace k4t {

bool RegularFileSize(std::FILE* file, uint64_t* bytes) {
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return false;
  *bytes = static_cast<uint64_t>(status.st_size);
  return true;
}

}  // namespace k4t
