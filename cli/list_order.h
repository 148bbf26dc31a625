// The order of a sorted list box (file list and not-converted list of the
// dialog): case-insensitive, equal entries kept in the order they came.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace k4t::cli {

inline bool ListBoxLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

inline void SortLikeListBox(std::vector<std::string>& entries) {
  std::stable_sort(entries.begin(), entries.end(), ListBoxLess);
}

}  // namespace k4t::cli
