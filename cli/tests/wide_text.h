// UTF-8 and UTF-16 texts of the Windows tests.
#pragma once

#include <windows.h>

#include <string>

namespace k4t::test {

// UTF-8 never needs more UTF-16 units than it has bytes, so one call suffices and the resize cuts
// the unused rest.
inline std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                      static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(n));
  return wide;
}

inline std::string Utf8(const std::wstring& wide) {
  // Three bytes per unit are enough: U+20AC takes three for its one unit, a surrogate pair four
  // for its two.
  std::string utf8(wide.size() * 3, '\0');
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, nullptr);
  utf8.resize(static_cast<size_t>(n));
  return utf8;
}

}  // namespace k4t::test
