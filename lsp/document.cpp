/*
 * Keeps a document's text together with a sorted table of line starts, and converts between byte
 * offsets and editor positions through that table. Assign scans the whole text to build it;
 * Replace patches it, scanning only the inserted bytes. Lookups by line index the table, lookups
 * by offset search it, and columns are then counted from the line's start, so both have to change
 * together.
 */
#include "lsp/document.h"

#include <algorithm>
#include <cstring>

namespace k4t::lsp {
namespace {

// The bytes of the UTF-8 sequence that `lead` begins (1 for a byte that
// begins none: it counts as one character).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  return 1;
}

// The line starts of `text` from `offset` on, each moved by `base`.
void AddStarts(std::string_view text, size_t base, std::vector<uint32_t>& out) {
  if (text.empty()) return;  // an empty store may have no bytes at all to point to
  const char* p = text.data();
  const char* end = p + text.size();
  while (const void* feed = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
    p = static_cast<const char*>(feed) + 1;
    // A text that ends in a line feed gets a start equal to its size, which is its empty last
    // line.
    out.push_back(static_cast<uint32_t>(base + static_cast<size_t>(p - text.data())));
  }
}

}  // namespace

size_t ColumnsOf(std::string_view line_text, size_t bytes, PositionEncoding encoding) {
  bytes = std::min(bytes, line_text.size());
  if (encoding == PositionEncoding::kUtf8) return bytes;
  size_t units = 0;
  for (size_t i = 0; i < bytes;) {
    const size_t n = SequenceLength(static_cast<unsigned char>(line_text[i]));
    // A sequence of four bytes takes a surrogate pair in UTF-16, hence two units. A `bytes` that
    // falls inside a sequence counts the whole character.
    units += n == 4 ? 2 : 1;
    i += n;
  }
  return units;
}

void Document::Assign(TextStore text) {
  text_ = std::move(text);
  starts_.assign(1, 0);
  AddStarts(text_.view(), 0, starts_);
}

size_t Document::LineStart(size_t line) const {
  return line < starts_.size() ? starts_[line] : text_.size();
}

size_t Document::LineEnd(size_t line) const {
  if (line >= starts_.size()) return text_.size();
  size_t end = line + 1 < starts_.size() ? starts_[line + 1] - 1 : text_.size();
  if (end > starts_[line] && end < text_.size() && text_.data()[end] == '\n' && text_.data()[end - 1] == '\r') --end;
  return end;
}

std::string_view Document::LineText(size_t line) const {
  const size_t start = LineStart(line);
  return text_.view().substr(start, LineEnd(line) - start);
}

size_t Document::LineOf(size_t offset) const {
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  // The subtraction cannot wrap: starts_[0] is 0, so at least one start is at or before any
  // offset.
  return static_cast<size_t>(after - starts_.begin()) - 1;
}

size_t Document::OffsetOf(Position at, PositionEncoding encoding) const {
  if (at.line >= starts_.size()) return text_.size();
  const size_t start = starts_[at.line];
  const std::string_view line = LineText(at.line);
  if (encoding == PositionEncoding::kUtf8) return start + std::min(at.character, line.size());
  size_t units = 0, i = 0;
  while (i < line.size() && units < at.character) {
    const size_t n = SequenceLength(static_cast<unsigned char>(line[i]));
    const size_t u = n == 4 ? 2 : 1;
    if (units + u > at.character) break;  // inside a surrogate pair: before it
    units += u;
    // A sequence cut short by the line's end must not carry the offset past it.
    i = std::min(i + n, line.size());
  }
  return start + i;
}

Position Document::PositionOf(size_t offset, PositionEncoding encoding) const {
  offset = std::min(offset, text_.size());
  const size_t line = LineOf(offset);
  return {line, ColumnsOf(text_.view().substr(starts_[line]), offset - starts_[line], encoding)};
}

void Document::Replace(size_t from, size_t to, std::string_view with) {
  from = std::min(from, text_.size());
  to = std::clamp(to, from, text_.size());
  text_.Replace(from, to, with);
  // The starts after a line feed in [from, to) go; those behind move.
  const auto first = std::upper_bound(starts_.begin(), starts_.end(), from);
  // With "a\nb\nc" (starts 0, 2, 4), removing [1, 2) erases start 2 and moves 4 to 3.
  const auto last = std::upper_bound(first, starts_.end(), to);
  const size_t at = static_cast<size_t>(first - starts_.begin());
  starts_.erase(first, last);
  const int64_t delta = static_cast<int64_t>(with.size()) - static_cast<int64_t>(to - from);
  for (size_t i = at; i < starts_.size(); ++i) starts_[i] = static_cast<uint32_t>(starts_[i] + delta);
  std::vector<uint32_t> added;
  // `with` is read again here, after the text has changed, so it must not point into this
  // document's own text. Its starts are already final offsets, so they go in after the shift
  // above.
  AddStarts(with, from, added);
  starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

}  // namespace k4t::lsp
