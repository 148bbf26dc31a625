// Registration of the type library that a module carries as its resource
// TYPELIB 1, or, failing that, as a ".tlb" file beside it.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace k4t::com {

// Loads the module's type library (not registering it); `loaded_from`
// receives the path it was loaded from.
HRESULT LoadModuleTypeLib(HMODULE module, ITypeLib** library, std::wstring* loaded_from);

// `path` with its extension (from the last ".") replaced by ".tlb", or
// ".tlb" appended when it has none.
std::wstring TypeLibFileBeside(const std::wstring& path);

// `path` up to and including its last separator (backslash, slash, colon).
std::wstring HelpDirectoryOf(const std::wstring& path);

// Registers the module's type library under the path it was loaded from,
// with that path's directory as help directory.
HRESULT RegisterModuleTypeLib(HMODULE module);

// Removes the registration of the module's type library through
// "UnRegisterTypeLib" of "oleaut32.dll", looked up at run time.  Nothing is
// removed when the library cannot be loaded or the function is missing;
// the result is that of UnRegisterTypeLib, or S_OK when it was not called.
HRESULT UnregisterModuleTypeLib(HMODULE module);

}  // namespace k4t::com
