#include "diagnostics/source_place.h"

#include <algorithm>
#include <cstring>

namespace k4t {

void LineIndex::Follow(std::string_view text) {
  const size_t indexed = text_.size();
  text_ = text;
  for (const char* p = text.data() + indexed, *end = text.data() + text.size();
       (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr;)
    starts_.push_back(static_cast<size_t>(++p - text.data()));
}

size_t LineIndex::LineOf(size_t offset) const {
  offset = std::min(offset, text_.size());
  return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
}

Place LineIndex::At(size_t offset) const {
  offset = std::min(offset, text_.size());
  Place place;
  place.line = LineOf(offset);
  const size_t start = starts_[place.line - 1];
  size_t end = text_.find('\n', start);
  if (end == std::string_view::npos) end = text_.size();
  place.column = offset - start + 1;
  place.source_line = std::string(text_.substr(start, end - start));
  return place;
}

size_t SkipBlanks(std::string_view text, size_t offset) {
  while (offset < text.size() && (text[offset] == ' ' || text[offset] == '\t')) ++offset;
  return offset;
}

}  // namespace k4t
