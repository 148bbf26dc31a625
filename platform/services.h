// The few operating-system services the core needs, behind one interface so
// that the pre-parser operations run the same on POSIX and Win32.
#pragma once

#include <string>

namespace k4t {

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  // The directory for temporary files, ending in a separator; empty on failure.
  virtual std::string TempDirectory() = 0;
  // Creates a new, empty file with a unique name that begins with `prefix`
  // in `directory` and returns its path; empty on failure.
  virtual std::string CreateUniqueFile(const std::string& directory, const std::string& prefix) = 0;
  // True if both paths name one existing file (also through other spellings).
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
};

// The services of the platform this was built for.
PlatformServices& SystemServices();

}  // namespace k4t
