// The size of an open regular file, for storage sized before it is read.
#pragma once

#include <cstdint>
#include <cstdio>

namespace k4t {

// False for anything else (a pipe, a device) or when it cannot be told.
bool RegularFileSize(std::FILE* file, uint64_t* bytes);

}  // namespace k4t
