// The legacy scanner: longest-match tokens of K4T files whose tags carry no
// numbers.  Every character outside tags is a token of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/scanner_input.h"
#include "common/span_text.h"
#include "common/status.h"
#include "common/text_stream.h"
#include "prep/legacy_grammar.tab.h"

namespace k4t {

struct LegacyTagRule;  // one row of the tag table

class LegacyScanner {
 public:
  // Discards all buffered text, binds to `stream` (read in chunks as the
  // tokens need it) and clears the open-comment flag.  A null stream binds
  // to nothing.
  void Restart(TextReader* stream, SpanArena& arena);
  // The next token code, 0 at end of input.  TAG_COMMENT_LINE and
  // SOURCE_CHAR store their value in value() first.  A read error throws
  // InputFailure.
  int Next(SpanArena& arena);
  // As Next, but a run of up to `most` (>= 1) source characters that cannot
  // begin a tag or a comment mark comes as one SOURCE_CHAR from
  // token_start() to token_end(); only a run of one character has a value.
  // It reads no further than Next would for those characters.
  int NextRun(SpanArena& arena, size_t most);
  // Back to the first character and a closed comment, nothing read again.
  void Rewind();
  // Where the next token starts (an offset into the text read so far).
  size_t position() const { return in_.pos; }

  SpanText value() const { return value_; }
  bool comment_open() const { return comment_open_; }
  // The decoded input read so far and where the token returned last begins
  // and ends in it (a tag with the blanks in front of it; the end of input
  // at its size).  Its bytes stay where they are, however much more is
  // read, until the scanner is restarted or releases its buffer.
  std::string_view text() const { return {in_.data(), in_.size()}; }
  size_t token_start() const { return token_start_; }
  size_t token_end() const { return in_.pos; }
  // The line where a run stopped, read whole (ScannerInput::ReadRestOfLine).
  void ReadRestOfLine() { in_.ReadRestOfLine(); }
  bool set_up() const { return set_up_; }
  // Forgets the buffered text (after a run); large buffers are given back.
  void ReleaseBuffer();

 private:
  // Next's token at the position, or kDropped for a tag or comment opener
  // that was passed over (the position is behind it).
  static constexpr int kDropped = -1;
  int Step(SpanArena& arena);
  // Length of the tag at the current position, or 0; its rule in *rule.
  size_t MatchTag(const LegacyTagRule** rule);

  ScannerInput in_;
  size_t token_start_ = 0;
  bool set_up_ = false;
  bool comment_open_ = false;
  SpanText value_;
  size_t tag_fail_at_ = 0;     // no tag starts at any position <= this (blank runs)
  bool tag_fail_valid_ = false;
  // The blanks at blanks_from_ end at blanks_end_, where a '/' stands (a run
  // stopped in front of them); kept until the text is forgotten.
  size_t blanks_from_ = SIZE_MAX;
  size_t blanks_end_ = 0;
};

}  // namespace k4t
