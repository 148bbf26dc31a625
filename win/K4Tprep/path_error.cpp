#include "win/K4Tprep/path_error.h"

namespace k4t {

void PathError::Report(BSTR path) {
  const std::wstring name = path ? std::wstring(path, ::SysStringLen(path)) : std::wstring();
  // The operations' own form: "%s in %s".
  text_ = std::wstring(kUnrepresentablePathError) + L" in " + name;
}

PathError& ProcessPathError() {
  static PathError error;
  return error;
}

}  // namespace k4t
