// The legacy scanner: longest-match tokens of K4T files whose tags carry no
// numbers.  Every character outside tags is a token of its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/span_text.h"
#include "common/status.h"
#include "common/text_stream.h"
#include "prep/legacy_tokens.h"

namespace k4t {

class LegacyScanner {
 public:
  // Discards all buffered text, binds to `stream` (read to its end at once)
  // and clears the open-comment flag.  A null stream binds to nothing.
  void Restart(TextReader* stream, SpanArena& arena);
  // The next token code, 0 at end of input.  TAG_COMMENT_LINE and
  // SOURCE_CHAR store their value in value() first.
  int Next(SpanArena& arena);

  SpanText value() const { return value_; }
  bool comment_open() const { return comment_open_; }
  // The decoded input and where the token returned last begins and ends in
  // it (a tag with the blanks in front of it; the end of input at its size).
  std::string_view text() const { return text_; }
  size_t token_start() const { return token_start_; }
  size_t token_end() const { return pos_; }
  bool set_up() const { return set_up_; }
  // A read error or exhausted memory while binding; the run must fail.
  const Status& input_status() const { return input_status_; }
  // Gives the buffered text back (after a run).
  void ReleaseBuffer();

 private:
  // Length of the tag (rules 1 to 14) at pos_, or 0; its rule in *rule.
  size_t MatchTag(int* rule);
  size_t LineEnd(size_t from);  // position of the next '\n' at/after from, or size

  std::string text_;
  size_t pos_ = 0;
  size_t token_start_ = 0;
  bool set_up_ = false;
  bool comment_open_ = false;
  SpanText value_;
  Status input_status_;
  size_t tag_fail_at_ = 0;     // no tag starts at any position <= this (blank runs)
  bool tag_fail_valid_ = false;
  size_t line_from_ = 1, line_end_ = 0;  // cache: first '\n' at/after line_from_
};

}  // namespace k4t
