// The operating-system services the core and the tools need, by concern:
// files and outputs (io/file_system.h), path rules (io/path_rules.h) and
// the console (io/console.h), so that everything runs the same on POSIX
// and Win32 without conditional code of its own.  Components take the
// services they use as parameters; only the front ends (k4t's main, the
// component's entry, K4TConvert) ask for the system's.
#pragma once

#include "io/console.h"
#include "io/file_system.h"
#include "io/path_rules.h"

namespace k4t {

// The three services of one platform, handed down together.
struct Services {
  FileSystem& files;
  PathRules& paths;
  Console& console;
};

// The services of the platform this was built for.
Services SystemServices();

}  // namespace k4t
