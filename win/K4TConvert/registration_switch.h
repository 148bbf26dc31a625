// The registration switches at the very end of the command line.
#pragma once

namespace k4t {

enum class RegistrationSwitch { kNone, kRegister, kUnregister };

// Scans the whole line (program path included) for each "-" or "/" and
// compares everything behind it, to the end of the line and without regard
// to case, with "UnregServer", then "RegServer".  Nothing may follow the
// switch, not even a blank.
RegistrationSwitch ScanRegistrationSwitch(const char* command_line);

}  // namespace k4t
