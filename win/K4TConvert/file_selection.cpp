/*
 * Cuts the result buffer at its NULs into full paths; the first string is either the whole path or
 * the folder for the names behind it.
 */
#include "win/K4TConvert/file_selection.h"

namespace k4t {
namespace {

// The string at `at` and the offset behind its terminator; stops at `size`.
std::wstring TakeString(const wchar_t* buffer, size_t size, size_t& at) {
  const size_t start = at;
  while (at < size && buffer[at] != L'\0') ++at;
  std::wstring text(buffer + start, at - start);
  if (at < size) ++at;
  return text;
}

}  // namespace

std::vector<std::wstring> SplitFileSelection(const wchar_t* buffer, size_t size) {
  std::vector<std::wstring> paths;
  if (buffer == nullptr || size == 0) return paths;
  size_t at = 0;
  const std::wstring first = TakeString(buffer, size, at);
  if (first.empty()) return paths;
  // Nothing behind the first string means one file, so "C:\a.k4t" is not taken for a folder.
  if (at >= size || buffer[at] == L'\0') {
    paths.push_back(first);
    return paths;
  }
  while (at < size && buffer[at] != L'\0') paths.push_back(first + L"\\" + TakeString(buffer, size, at));
  return paths;
}

}  // namespace k4t
