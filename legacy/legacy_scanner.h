// The legacy scanner: longest-match tokens of K4T files whose tags carry no
// numbers.  Every character outside tags is a token of its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/byte_words.h"
#include "io/scanner_input.h"
#include "lr/span_text.h"
#include "base/status.h"
#include "io/text_stream.h"
#include "legacy/legacy_grammar.tab.h"

namespace k4t {

// What follows "/*~" in the language tag, the tag that makes a K4T file.
inline constexpr std::string_view kLanguageTagBody = "XSF_LANGUAGE: C/C++*/";

struct LegacyTagRule;  // one row of the tag table

// The scanner's steps per token are small: a call costs about as much as
// one, so they are inlined where the compiler can be told to.
#if defined(__GNUC__)
#define LEGACY_SCANNER_INLINE __attribute__((always_inline)) inline
#else
#define LEGACY_SCANNER_INLINE inline
#endif

namespace legacy_scan {

// The characters that end a run of source characters: comment marks and
// tags begin with them (blanks in front of a tag are found from its '/').
inline constexpr std::array<bool, 256> kStopsRun = [] {
  std::array<bool, 256> out{};
  out[static_cast<unsigned char>('/')] = true;
  out[static_cast<unsigned char>('*')] = true;
  return out;
}();

// The first '/' or '*' in [from, stop), or stop: eight bytes at a time
// where that can be done, since most runs are longer than that.
inline size_t RunStop(const char* s, size_t from, size_t stop) {
  if constexpr (byte_words::kAvailable) {
    while (stop - from >= 8) {
      const uint64_t word = byte_words::Load(s + from);
      if (const uint64_t found = byte_words::BytesEqual(word, '/') | byte_words::BytesEqual(word, '*')) {
        return from + byte_words::FirstMarked(found);
      }
      from += 8;
    }
  }
  while (from < stop && !kStopsRun[static_cast<unsigned char>(s[from])]) ++from;
  return from;
}

// Where the blanks right in front of `at` begin, not before `from`.
inline size_t BlanksStart(const char* s, size_t from, size_t at) {
  while (at > from && IsTagBlank(s[at - 1])) --at;
  return at;
}

}  // namespace legacy_scan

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
  // Where a run of source characters from `start` ends, stop at the most.
  size_t RunEnd(size_t start, size_t stop);
  // Where a run that reached `stop` (> start, after a blank) ends: before
  // its last blanks when nothing or a '/' follows them in the buffer.
  size_t BlanksAtLimit(size_t start, size_t stop);
  // Whether `at` is one of the blanks kept in blanks_from_, or where they
  // end (one unsigned comparison: asked once per run).
  bool AtKnownBlanks(size_t at) const { return at - blanks_from_ <= blanks_end_ - blanks_from_; }
  // Where the blanks kept end for a tag match: the '/' after them, or
  // (reading on) past those read since.
  size_t KnownBlanksEnd() {
    return blanks_end_ < in_.size() ? in_.EnsureTagLine(blanks_end_) : KnownBlanksEndReading();
  }
  size_t KnownBlanksEndReading();
  // Length of the tag at the current position, or 0; its rule in *rule.
  size_t MatchTag(const LegacyTagRule** rule);

  ScannerInput in_;
  size_t token_start_ = 0;
  bool set_up_ = false;
  bool comment_open_ = false;
  SpanText value_;
  size_t tag_fail_at_ = 0;     // no tag starts at any position <= this (blank runs)
  bool tag_fail_valid_ = false;
  // The blanks at blanks_from_ end at blanks_end_, where a '/' stands or
  // the text read so far ends (a run stopped in front of them); kept until
  // the text is forgotten (both SIZE_MAX: none).  A run from any of them, or
  // from where they end, is empty, and a tag match there knows where they
  // end: a long run of blanks in front of a '/' that begins no tag (or of
  // the end of the input) is looked at once, not once for every blank (each
  // is a token of its own).  Only a tag match at them reads on past their
  // end, and it keeps this true.
  size_t blanks_from_ = SIZE_MAX;
  size_t blanks_end_ = SIZE_MAX;
  // The blanks BlanksAtLimit saw after the limit of a run: [limit_blanks_from_,
  // limit_blanks_end_) holds only blanks; the next run at the limit takes up
  // there, so that runs cut short by `most` do not read them again each.
  size_t limit_blanks_from_ = SIZE_MAX;
  size_t limit_blanks_end_ = SIZE_MAX;
  size_t comment_text_ = 0;  // where the text of the comment line matched last begins
};

// Inline: the engine asks for a token this way once per token.
LEGACY_SCANNER_INLINE int LegacyScanner::NextRun(SpanArena& arena, size_t most) {
  for (;;) {
    const size_t start = in_.pos;
    // Blanks that a run found in front of a '/' begin no run.
    const size_t end = AtKnownBlanks(start) ? start : RunEnd(start, start + std::min(most, in_.size() - start));
    if (end > start) {
      token_start_ = start;
      in_.pos = end;
      // A longer run is taken by its place: a value would be a node that
      // nothing reads.
      value_ = end - start == 1 ? arena.Input(in_.data() + start, 1) : SpanText{};
      return SOURCE_CHAR;
    }
    // A dropped tag: the run goes on behind it.
    const int token = Step(arena);
    if (token != kDropped) return token;
  }
}

LEGACY_SCANNER_INLINE size_t LegacyScanner::RunEnd(size_t start, size_t stop) {
  const char* s = in_.data();
  // A tag or comment mark often comes first: the word-wise search is not
  // worth its set-up there.
  const size_t end = start < stop && legacy_scan::kStopsRun[static_cast<unsigned char>(s[start])]
                         ? start
                         : legacy_scan::RunStop(s, start, stop);
  if (end < stop) {
    // A comment mark or a tag may begin here; a tag takes the blanks in
    // front of its '/' along.
    if (s[end] != '/') return end;
    blanks_from_ = legacy_scan::BlanksStart(s, start, end);
    blanks_end_ = end;
    return blanks_from_;
  }
  // Blanks at the limit stay in the run unless a tag may follow them (Next
  // reads no further to find that out).
  return end > start && IsTagBlank(s[end - 1]) ? BlanksAtLimit(start, end) : end;
}

}  // namespace k4t
