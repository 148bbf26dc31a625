// The POSIX list order (cli/list_order.h): tolower, then bytes; stable.
#ifndef _WIN32

#include <algorithm>
#include <cctype>
#include <utility>

#include "cli/list_order.h"

namespace k4t::cli {

std::vector<size_t> ListBoxOrder(const std::vector<std::string>& entries) {
  // Each entry is folded once, not at every comparison; the folded texts then
  // compare byte by byte as unsigned characters, as the fold's results did.
  std::vector<std::pair<std::string, size_t>> keyed(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string& key = keyed[i].first;
    key.resize(entries[i].size());
    std::transform(entries[i].begin(), entries[i].end(), key.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    keyed[i].second = i;
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<size_t> order;
  order.reserve(entries.size());
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

}  // namespace k4t::cli

#endif  // _WIN32
