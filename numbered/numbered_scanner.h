// The numbered-tag scanner: longest-match tokens of K4T files whose tags
// carry numbers.  Every character outside tags is a token of its own (NextRun
// hands a run of them on as one, for the fast engine); tags
// without a counterpart in the marker format are dropped here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "io/scanner_input.h"
#include "lr/span_text.h"
#include "base/status.h"
#include "io/text_stream.h"
#include "numbered/numbered_grammar.tab.h"

namespace k4t {

class NumberedScanner {
 public:
  // Discards all buffered text and binds to `stream`, which is read in
  // chunks as the tokens need it.  A null stream binds to nothing (the next
  // token is 0).
  // Clears `arena`: values of earlier tokens are gone afterwards.
  void Restart(TextReader* stream, SpanArena& arena);
  // The next token code (numbered_grammar.y), 0 at end of input.  Stores the
  // token's value first.  At end of input the scanner drops its set-up, so
  // the next call after a 0 needs a Restart again.  A read error throws
  // InputFailure.
  int Next(SpanArena& arena);
  // Next, but a run of text characters that holds no line feed and no tag
  // comes as one TEXT_CHAR token from token_start() to token_end(); only a
  // run of one character has a value (its text).
  int NextRun(SpanArena& arena);
  // The same as the engine's lexer asks for it, with the most characters a
  // run may hold: a run here ends at its line's end, and is not cut shorter.
  int NextRun(SpanArena& arena, size_t /*most*/) { return NextRun(arena); }
  // Back to the first character of the text read so far, set up, as if
  // bound again to the same stream (nothing is read twice).
  void Rewind();
  // Where the next token starts (an offset into the text read so far).
  size_t position() const { return in_.pos; }

  bool set_up() const { return set_up_; }
  SpanText value() const { return value_; }
  // The decoded input read so far and where the token returned last begins
  // and ends in it (a tag with the blanks in front of it; the end of input
  // at its size).  Its bytes stay where they are, however much more is
  // read, until the scanner is restarted or releases its buffer.
  std::string_view text() const { return {in_.data(), in_.size()}; }
  size_t token_start() const { return token_start_; }
  size_t token_end() const { return in_.pos; }
  // The line where a run stopped, read whole (ScannerInput::ReadRestOfLine).
  void ReadRestOfLine() { in_.ReadRestOfLine(); }
  // Hands the value over to the caller; the slot is empty afterwards.
  SpanText TakeValue() {
    const SpanText taken = value_;
    value_ = {};
    return taken;
  }
  // Forgets the buffered text (after a run); large buffers are given back.
  void ReleaseBuffer();

 private:
  // Back to the start of the text: the searches remembered and the value go.
  void ForgetPosition();
  struct Match {
    size_t length = 0;  // 0: no tag here
    int token = 0;      // 0 for a dropped tag
  };

  // The character at the position as a token of its own, with its value.
  int OneCharacter(SpanArena& arena);
  Match MatchTag();
  Match MatchAfterIntroducer(size_t tag_start, size_t body);
  size_t MatchComment(size_t body, bool* empty_comment);
  size_t MatchCommentLines(size_t from);
  size_t Digits(size_t from) const;
  size_t Letters(size_t from) const;
  bool At(size_t at, const char* literal, size_t length) const;
  // End of the line holding `from` ('\n' position or size) and the start of
  // the last "*/" in [from, end), or npos.
  void ScanLine(size_t from, size_t* end, size_t* last_close);
  SpanText CommentedBeginValue(size_t start, size_t end, SpanArena& arena) const;
  // The next '~' at or after `from`, or size(); the end of a text run (the
  // first line feed or '~').  Both remember their search, so many tags on
  // one long line do not search the line again and again.
  size_t NextTilde(size_t from);
  size_t StopOfRun(size_t from);

  ScannerInput in_;
  size_t token_start_ = 0;
  bool set_up_ = false;
  SpanText value_;
  // No tag starts at any position up to this one (a failed attempt after a
  // run of blanks is the same attempt from every blank of the run).
  size_t tag_fail_at_ = 0;
  bool tag_fail_valid_ = false;
  // The line scanned last: [line_from_, line_end_) and its last "*/".
  size_t line_from_ = 1, line_end_ = 0, line_last_close_ = 0;
  // The last '~' search: from tilde_from_, found at tilde_at_, or (not
  // found) none before tilde_at_.
  size_t tilde_from_ = 0, tilde_at_ = 0;
  bool tilde_found_ = false;
};

}  // namespace k4t
