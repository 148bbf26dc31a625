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

#include <string>
#include <vector>

namespace k4t::cli {

void SortLikeListBox(std::vector<std::string>& entries);

}  // namespace k4t::cli
