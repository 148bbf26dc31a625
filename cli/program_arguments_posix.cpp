#include "cli/program_arguments.h"

namespace k4t {

// The shell has expanded wildcards and the bytes are the file names.
ProgramArguments::ProgramArguments(int&, char**&) {}

}  // namespace k4t
