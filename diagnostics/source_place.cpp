#include "diagnostics/source_place.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace k4t {

namespace {

// The line feeds in [p, p + n), eight bytes at a time: a byte of the word
// XOR "\n\n..." is zero exactly where a line feed was.
size_t CountLineFeeds(const char* p, size_t n) {
  constexpr uint64_t kFeeds = 0x0A0A0A0A0A0A0A0AULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  size_t count = 0, i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    word ^= kFeeds;
    // The high bit of each byte set unless the byte is zero.
    const uint64_t nonzero = ((word & kLow7) + kLow7) | word;
    // One bit a line feed, at the top of its byte: summed into the top byte.
    count += static_cast<size_t>((((~nonzero & ~kLow7) >> 7) * 0x0101010101010101ULL) >> 56);
  }
  for (; i < n; ++i) count += p[i] == '\n';
  return count;
}

}  // namespace

size_t LineIndex::LineOf(size_t offset) const {
  offset = std::min(offset, text_.size());
  const size_t step = offset / kStep;
  while (feeds_before_.size() <= step) {
    const size_t from = (feeds_before_.size() - 1) * kStep;
    feeds_before_.push_back(feeds_before_.back() + CountLineFeeds(text_.data() + from, kStep));
  }
  return 1 + feeds_before_[step] + CountLineFeeds(text_.data() + step * kStep, offset - step * kStep);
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
