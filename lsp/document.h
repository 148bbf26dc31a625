// The text of one open document as the editor has it, and the editor's
// places in it: lines counted by line feeds (a CR before one is part of the
// line end; a lone CR is an ordinary character, as the translators read
// it), columns in UTF-16 code units or in bytes, as agreed at initialize.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/text_store.h"

namespace k4t::lsp {

enum class PositionEncoding { kUtf16, kUtf8 };

struct Position {
  size_t line = 0;
  size_t character = 0;
};

// The columns of `line_text` up to byte `bytes` in `encoding`.
size_t ColumnsOf(std::string_view line_text, size_t bytes, PositionEncoding encoding);

class Document {
 public:
  // The largest text a document holds: its line starts are 32-bit offsets.
  static constexpr size_t kMostBytes = UINT32_MAX;

  Document() { Assign(TextStore()); }

  // Never moves while the document is not changed.
  std::string_view text() const { return text_.view(); }
  size_t line_count() const { return starts_.size(); }
  size_t LineStart(size_t line) const;
  // The end of `line`'s text: before its line feed and a CR in front of it.
  size_t LineEnd(size_t line) const;
  std::string_view LineText(size_t line) const;
  size_t LineOf(size_t offset) const;

  // An editor's place as an offset; a place past a line's end stands for
  // its end, one past the last line for the end of the text.
  size_t OffsetOf(Position at, PositionEncoding encoding) const;
  Position PositionOf(size_t offset, PositionEncoding encoding) const;

  // The whole text anew (its store becomes the document's: a message's
  // body is not copied), or [from, to) replaced by `with`.  An edit costs
  // moving the text behind it once, far less than the parse that follows
  // each edit reads, and the text stays in one piece for that parse.
  void Assign(TextStore text);
  void Replace(size_t from, size_t to, std::string_view with);

 private:
  TextStore text_;
  std::vector<uint32_t> starts_;  // where each line begins; starts_[0] == 0
};

}  // namespace k4t::lsp
