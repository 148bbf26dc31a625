// Offsets into a decoded text turned into editor places.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace k4t {

// Lines of a text, counted as places are asked for: the line feeds before
// each 64 KiB step are counted once, so a place costs at most a count over
// one step, and a text of many lines needs no table of them.  Lines are
// counted by line feeds, columns in bytes.
class LineIndex {
 public:
  explicit LineIndex(std::string_view text) : text_(text) {}
  // The same text, grown at its end (and maybe moved): a scanner reads on
  // after places have been asked for.  The counts made so far stay.
  void Follow(std::string_view text) { text_ = text; }
  bool Indexes(std::string_view text) const {
    return text.data() == text_.data() && text.size() == text_.size();
  }
  // The place of byte `offset` (offset == size: just after the last byte).
  Place At(size_t offset) const;
  size_t LineOf(size_t offset) const;

 private:
  static constexpr size_t kStep = 64 * 1024;
  std::string_view text_;
  mutable std::vector<size_t> feeds_before_{0};  // line feeds before step k
};

// `offset` moved past blanks and tabs (a tag's match starts with them).
size_t SkipBlanks(std::string_view text, size_t offset);

}  // namespace k4t
