// The program's own registry entries: the AppID entries of registry script
// 103, and a type library if one lies beside the program.
#pragma once

#include <windows.h>

namespace k4t {

// Writes (install) or removes the entries.  Results are not reported: a
// registrar that cannot be created or a missing type library leave things
// as they are.
void UpdateProgramRegistration(HINSTANCE program, bool install);

}  // namespace k4t
