// The order in which k4t takes the files of a batch and lists the ones not
// converted: the order of the dialog's sorted list boxes, so that both front
// ends convert the same files in the same order (of two inputs of one name
// the later one wins).
//   Windows: the list box's own rule.  Each entry goes where a sorted list
//            box puts a new string (a binary search with the system's
//            case-insensitive collation of the user's locale), so that even
//            entries it holds equal land as in the list box.
//   POSIX:   entries compare by their bytes after ASCII/C-locale tolower;
//            equal entries keep the order they came in.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace k4t::cli {

// The positions of `entries` in list order.
std::vector<size_t> ListBoxOrder(const std::vector<std::string>& entries);

inline void SortLikeListBox(std::vector<std::string>& entries) {
  std::vector<std::string> sorted;
  sorted.reserve(entries.size());
  for (const size_t i : ListBoxOrder(entries)) sorted.push_back(std::move(entries[i]));
  entries = std::move(sorted);
}

}  // namespace k4t::cli
