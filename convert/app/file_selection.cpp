/*
 * Splits a NUL-separated selection buffer into paths: a lone string is returned as it stands,
 * while with several strings the first is the folder put before each later one.
 */
#include "convert/app/file_selection.h"

#include <cstring>

namespace k4t {
namespace {

// The string at `at` and the offset behind its terminator; stops at `size`.
std::string TakeString(const char* buffer, size_t size, size_t& at) {
  const size_t start = at;
  while (at < size && buffer[at] != '\0') ++at;
  std::string text(buffer + start, at - start);
  if (at < size) ++at;
  return text;
}

}  // namespace

std::vector<std::string> SplitFileSelection(const char* buffer, size_t size) {
  std::vector<std::string> paths;
  if (buffer == nullptr || size == 0) return paths;
  size_t at = 0;
  const std::string first = TakeString(buffer, size, at);
  if (first.empty()) return paths;
  // "C:\d", "x", "y" gives "C:\d\x" and "C:\d\y"; "C:\d\x" alone is returned unchanged.
  if (at >= size || buffer[at] == '\0') {
    paths.push_back(first);
    return paths;
  }
  while (at < size && buffer[at] != '\0') paths.push_back(first + "\\" + TakeString(buffer, size, at));
  return paths;
}

}  // namespace k4t
