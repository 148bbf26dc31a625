// The text a scanner works on, read from its stream in chunks as the scanner
// asks for it, so a run ends as soon as its result is decided instead of
// after the whole input has been loaded.  Everything read stays where it was
// read to (a TextRegion): data() is the same address for the whole run, so
// token values (input spans of the arena) and pointers a scanner holds stay
// valid across every Fetch.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/status.h"
#include "io/text_region.h"
#include "io/text_stream.h"

namespace k4t {

// Thrown out of a scanner when its stream fails mid-run; the translator that
// runs the scanner catches it and ends the run with an input error.
struct InputFailure {
  Status status;
};

// What a scanner's ReleaseBuffer and a translator's ReleaseMemory keep for
// the next file: enough for ordinary files, so a batch does not regrow its
// buffers from nothing for every file.
inline constexpr size_t kKeptBufferBytes = 1 << 20;

// The size of the first chunk a scanner reads (later ones grow from it).
// Tests and fuzzers make it tiny so that tags fall across chunk ends.
void SetScannerFirstChunk(size_t bytes);
// The sizes of the chunks that scanners on this thread read, in turn, in
// place of the ordinary ones (empty: the ordinary ones again): fuzzers put
// the chunk ends anywhere.  A size of 0 counts as 1.
void SetScannerChunkPlan(std::vector<size_t> sizes);

// A blank as tags see it: the blanks in front of a tag belong to it.
inline bool IsTagBlank(char c) { return c == ' ' || c == '\t'; }

class ScannerInput {
 public:
  // Forgets the text and binds to `stream` (null: an empty input).
  void Bind(TextReader* stream);
  // Starts over at the first character without reading anything again.
  void Rewind() { pos = 0; }
  // Forgets the text; gives its memory back only above `bytes`.
  void ReleaseAbove(size_t bytes);

  // Never moves while the input stays bound (Bind and ReleaseAbove forget
  // the text).
  const char* data() const { return data_; }
  size_t size() const { return text_.size(); }
  // Reads the next chunk behind the text read so far (nothing read before
  // moves); false at the end of the input.  Throws InputFailure on a read
  // error (std::bad_alloc when memory or address space runs out).
  bool Fetch();
  // Makes [0, end) available, or everything there is.
  void Ensure(size_t end) {
    while (text_.size() < end && Fetch()) {
    }
  }
  // Makes the line holding `from` available up to its line feed, or to the
  // end of the input; returns the position of that line feed, or size().
  size_t EnsureLine(size_t from);
  // The first position at or after `from` that is not a blank, or size();
  // nothing is read.
  size_t BlanksEnd(size_t from) const {
    while (from < text_.size() && IsTagBlank(data_[from])) ++from;
    return from;
  }
  // The first position at or after `from` that is not a blank or tab,
  // reading as far as the run of blanks goes; size() at the end.
  size_t SkipBlanks(size_t from) {
    from = BlanksEnd(from);
    return from < text_.size() ? from : SkipBlanksReading(from);
  }
  // What a tag match at `from` needs: the blanks, and the rest of the line
  // when a "/" follows them.  Returns the position after the blanks.
  size_t EnsureTagWindow(size_t from) { return EnsureTagLine(SkipBlanks(from)); }
  // The same where the blanks are known to end at `q`, below size().
  size_t EnsureTagLine(size_t q) {
    // A line feed read at or after q already ends the line: nothing to read.
    if (q < line_feed_bound_ || q >= text_.size() || data_[q] != '/') return q;
    EnsureLine(q);
    return q;
  }
  // Reads on to the end of the line at the scanner's position, so that a
  // listener can show the line where a run stopped whole; at most about
  // kKeptBufferBytes further (an endless input has no line end).  The run
  // is over: a read error or exhausted memory leaves the text as it stands.
  void ReadRestOfLine() noexcept;

  size_t pos = 0;  // the scanner's position: the next character to match

 private:
  TextRegion text_;
  const char* data_ = text_.data();  // text_.data(), asked once per change
  TextReader* stream_ = nullptr;
  size_t fetches_ = 0;  // chunks read since Bind
  // No line feed in [line_from_, line_searched_); with line_feed_found_
  // there is one at line_searched_.
  size_t line_from_ = 0;
  size_t line_searched_ = 0;
  bool line_feed_found_ = false;
  // One past the last line feed read (0: none): every position below it
  // has a line feed at or after it in the text.
  size_t line_feed_bound_ = 0;

  // SkipBlanks where the blanks reach the end of the text read so far.
  size_t SkipBlanksReading(size_t from);
};

}  // namespace k4t
