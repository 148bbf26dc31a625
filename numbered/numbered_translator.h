// The numbered-tag translator: scanner, grammar and the stream slots they
// share.  One object is one independent translator; the process-wide one
// (ProcessNumberedTranslator) is what the named operations below work on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "lr/lr_engine.h"
#include "lr/span_text.h"
#include "base/status.h"
#include "io/text_stream.h"
#include "lr/run_listener.h"
#include "lr/translation.h"
#include "numbered/numbered_scanner.h"

namespace k4t {

// The results under the names the numbered operation's callers use.
inline constexpr TranslateResult kNumberedAccepted = kAccepted;
inline constexpr TranslateResult kNumberedSyntaxError = kSyntaxError;
inline constexpr TranslateResult kNumberedStackOverflow = kStackOverflow;
inline constexpr TranslateResult kNumberedInputError = kInputError;

class NumberedTranslator final : public TextTranslator, public RunListener {
 public:
  // The stream slots of the named operations (NextTagToken after the end of
  // its input, ParseNumberedTags); a Translate run does not use them.
  TextReader* input = nullptr;
  TextWriter* output = nullptr;

  int NextToken();                          // NextTagToken
  void RestartScanner(TextReader* stream);  // RestartTagScanner
  // A run on the stream slots: 0, 1, 2 (3 on input failure), and the error
  // ("parse error", "parser stack overflow", "read error", "out of memory").
  TranslateOutcome ParseSlots(const RunOptions& options = {});
  int Parse() { return ParseSlots().result; }
  // One whole run on `in` and `out`; the streams stay open.
  TranslateOutcome Translate(TextReader& in, TextWriter& out, const RunOptions& options) override;
  TranslateOutcome Translate(TextReader& in, TextWriter& out) { return Translate(in, out, RunOptions{}); }
  std::string_view text() const override { return scanner_.text(); }

  std::string TokenValue() const;  // the token value slot, as text
  // Where the run stopped: the scanner's position in the text read so far.
  const NumberedScanner& scanner() const { return scanner_; }
  void ReleaseMemory() override;  // as LegacyTranslator::ReleaseMemory

  // Why the scanner could not take in its input (read error, memory) in the
  // last run; ok otherwise.  A run that ended with kNumberedInputError
  // says why here.
  const Status& input_status() const { return input_status_; }

  // Used by the grammar: the parser's token source and the engine's (runs
  // of text as one token; InputFailure and std::bad_alloc pass through to
  // the run), the texts, the start rule's writes and the error report.
  // The token's value stays in the scanner's slot (scanner().value()) for
  // the glue to take; the run empties the slot at its end.  A numbered run
  // of text ends at its line's end: the engine's `most` does not shorten it.
  int NextParserToken();
  int NextEngineToken(size_t most, size_t* start, size_t* end);
  SpanText Chars(size_t start, size_t length) { return arena_.Input(scanner_.text().data() + start, length); }
  LrStack<SpanSlot>& engine_stack() { return engine_stack_; }
  SpanArena& arena() { return arena_; }
  void WriteTranslation(SpanText text);
  void ReportError(const char* message);

 private:
  void SetUpScannerIfNeeded();
  TranslateOutcome Run(TextReader* in, TextWriter* out, const RunOptions& options);

  NumberedScanner scanner_;
  SpanArena arena_;
  Status input_status_;
  std::string run_error_;
  // The current run's output.
  TextWriter* run_output_ = nullptr;
  LrStack<SpanSlot> engine_stack_;
  bool engine_read_ = false;  // the fast engine read this run's tokens
};

NumberedTranslator& ProcessNumberedTranslator();
int NextTagToken();
void RestartTagScanner(TextReader* stream);
// The process-wide run; an error is printed as "Fehler: %s" on standard
// output (no line end).
int ParseNumberedTags();
// That print, for front ends that print it elsewhere (standard error).
void PrintNumberedError(std::FILE* to, const std::string& error);

}  // namespace k4t
