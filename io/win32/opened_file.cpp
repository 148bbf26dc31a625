#include <sys/stat.h>
#include <sys/types.h>

#include "io/opened_file.h"

namespace k4t {

// The identity is left to the output, which asks the file's handle for it
// (win32_services) only when it is written.
OpenedFileStatus StatusOfOpenedFile(std::FILE* file) {
  OpenedFileStatus opened;
  struct _stat64 status;
  if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return opened;
  opened.regular = true;
  opened.size = static_cast<uint64_t>(status.st_size);
  return opened;
}

}  // namespace k4t
