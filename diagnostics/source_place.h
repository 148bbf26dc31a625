// Offsets into a decoded text turned into editor places.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace k4t {

// The line starts of a text, found once, so that many places cost a binary
// search each.  Lines are counted by line feeds, columns in bytes.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text) { Follow(text); }
  // The same text, grown at its end (and maybe moved): a scanner reads on
  // after places have been asked for.  Only the new part is searched.
  void Follow(std::string_view text);
  bool Indexes(std::string_view text) const {
    return text.data() == text_.data() && text.size() == text_.size();
  }
  // The place of byte `offset` (offset == size: just after the last byte).
  Place At(size_t offset) const;
  size_t LineOf(size_t offset) const;

 private:
  std::string_view text_;
  std::vector<size_t> starts_{0};
};

// `offset` moved past blanks and tabs (a tag's match starts with them).
size_t SkipBlanks(std::string_view text, size_t offset);

}  // namespace k4t
