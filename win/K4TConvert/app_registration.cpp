#include "win/K4TConvert/app_registration.h"

#include <string>

#include "win/K4TConvert/resource.h"
#include "win/com/registrar.h"
#include "win/com/type_library.h"

namespace k4t {
namespace {

// The program's path for the script's %Module%: its short form where the
// file system has one, quotes doubled for the script language.
std::wstring ModuleReplacement(HINSTANCE program) {
  std::wstring path = com::ModulePath(program);
  if (path.empty()) return path;
  DWORD length = ::GetShortPathNameW(path.c_str(), nullptr, 0);
  if (length > 0) {
    std::wstring short_path(length, L'\0');
    DWORD copied = ::GetShortPathNameW(path.c_str(), &short_path[0], length);
    if (copied > 0 && copied < length) {
      short_path.resize(copied);
      path = short_path;
    }
  }
  return com::QuoteForScript(path);
}

}  // namespace

void UpdateProgramRegistration(HINSTANCE program, bool install) {
  const com::Replacements module = {{L"Module", ModuleReplacement(program)}};
  if (install) {
    com::RunRegistryScript(program, IDR_K4TCONVERT, true, module);
    // The program has no COM classes to register.
    com::RegisterModuleTypeLib(program);
  } else {
    com::RunRegistryScript(program, IDR_K4TCONVERT, false, module);
    com::UnregisterModuleTypeLib(program);
  }
}

}  // namespace k4t
