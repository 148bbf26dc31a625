/*
 * Finds a registration switch by comparing the entire rest of the line behind each dash or slash,
 * so a switch matches only where it ends the line.
 */
#include "win/K4TConvert/registration_switch.h"

#include <windows.h>

namespace k4t {

RegistrationSwitch ScanRegistrationSwitch(const char* command_line) {
  if (command_line == nullptr) return RegistrationSwitch::kNone;
  for (const char* at = command_line; *at != '\0'; at = ::CharNextA(at)) {
    if (*at != '-' && *at != '/') continue;
    const char* rest = at + 1;
    if (::lstrcmpiA(rest, "UnregServer") == 0) return RegistrationSwitch::kUnregister;
    if (::lstrcmpiA(rest, "RegServer") == 0) return RegistrationSwitch::kRegister;
  }
  return RegistrationSwitch::kNone;
}

}  // namespace k4t
