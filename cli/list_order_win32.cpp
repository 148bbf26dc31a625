// The Windows list order (cli/list_order.h): the insertion of a sorted list
// box, replayed.  A list box compares with CompareStringW(locale,
// NORM_IGNORECASE) and puts a new string where its binary search ends: at the
// first entry it meets that compares equal (before that one), or else before
// the first greater entry.
#ifdef _WIN32

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <utility>

#include "cli/list_order.h"

namespace k4t::cli {
namespace {

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// <0, 0, >0 as the list box takes it; a failed comparison counts as less.
int Compare(LCID locale, const std::wstring& a, const std::wstring& b) {
  switch (::CompareStringW(locale, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1)) {
    case CSTR_EQUAL: return 0;
    case CSTR_GREATER_THAN: return 1;
    default: return -1;
  }
}

}  // namespace

std::vector<size_t> ListBoxOrder(const std::vector<std::string>& entries) {
  const LCID locale = ::GetUserDefaultLCID();
  std::vector<std::wstring> keys;
  keys.reserve(entries.size());
  for (const std::string& entry : entries) keys.push_back(Wide(entry));

  // Positions into `keys`, in list order; an insertion moves only indices.
  std::vector<uint32_t> order;
  order.reserve(entries.size());
  for (uint32_t i = 0; i < keys.size(); ++i) {
    // The list box's search: bounds inclusive, the midpoint rounded down.
    ptrdiff_t low = 0, high = static_cast<ptrdiff_t>(order.size()) - 1;
    while (low <= high) {
      const ptrdiff_t middle = (low + high) / 2;
      const int relation = Compare(locale, keys[order[static_cast<size_t>(middle)]], keys[i]);
      if (relation == 0) {
        low = middle;
        break;
      }
      if (relation > 0) high = middle - 1; else low = middle + 1;
    }
    order.insert(order.begin() + low, i);
  }

  return std::vector<size_t>(order.begin(), order.end());
}

}  // namespace k4t::cli

#endif  // _WIN32
