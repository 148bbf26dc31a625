#include "diagnostics/source_place.h"

#include <algorithm>

namespace k4t {

Place PlaceAt(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  const std::string_view before = text.substr(0, offset);
  const size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  size_t line_end = text.find('\n', offset);
  if (line_end == std::string_view::npos) line_end = text.size();
  Place place;
  place.line = static_cast<size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  place.column = offset - line_start + 1;
  place.source_line = std::string(text.substr(line_start, line_end - line_start));
  return place;
}

size_t SkipBlanks(std::string_view text, size_t offset) {
  while (offset < text.size() && (text[offset] == ' ' || text[offset] == '\t')) ++offset;
  return offset;
}

}  // namespace k4t
