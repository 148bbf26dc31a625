#include "diagnostics/source_place.h"

#include <algorithm>

namespace k4t {

size_t LineIndex::LineOf(size_t offset) const {
  offset = std::min(offset, text_.size());
  const size_t step = offset / kStep;
  while (feeds_before_.size() <= step) {
    const size_t from = (feeds_before_.size() - 1) * kStep;
    feeds_before_.push_back(feeds_before_.back() +
                            static_cast<size_t>(std::count(text_.begin() + from, text_.begin() + from + kStep, '\n')));
  }
  return 1 + feeds_before_[step] +
         static_cast<size_t>(std::count(text_.begin() + step * kStep, text_.begin() + offset, '\n'));
}

Place LineIndex::At(size_t offset) const {
  offset = std::min(offset, text_.size());
  Place place;
  place.line = LineOf(offset);
  const size_t before = offset == 0 ? std::string_view::npos : text_.rfind('\n', offset - 1);
  const size_t start = before == std::string_view::npos ? 0 : before + 1;
  size_t end = text_.find('\n', offset);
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
