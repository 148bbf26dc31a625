/*
 * Takes size and identity from a single fstat of the open descriptor, so both describe the file
 * being read, whatever its name leads to now.
 */
#include <sys/stat.h>

#include "io/opened_file.h"
#include "io/posix/identity.h"

namespace k4t {

OpenedFileStatus StatusOfOpenedFile(std::FILE* file) {
  OpenedFileStatus opened;
  struct stat status;
  if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return opened;
  opened.regular = true;
  opened.size = static_cast<uint64_t>(status.st_size);
  opened.identified = true;
  opened.identity = posix::IdentityOfStatus(status);
  return opened;
}

}  // namespace k4t
