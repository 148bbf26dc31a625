// The numbered-tag translator: scanner, grammar and the stream slots they
// share.  One object is one independent translator; the process-wide one
// (ProcessNumberedTranslator) is what the named operations below work on.
#pragma once

#include <cstdio>
#include <string>

#include "common/span_text.h"
#include "common/status.h"
#include "common/text_stream.h"
#include "common/token_observer.h"
#include "common/translation.h"
#include "convert/numbered_fast_path.h"
#include "convert/tag_scanner.h"

namespace k4t {

// The results under the names the numbered operation's callers use.
inline constexpr TranslateResult kNumberedAccepted = kAccepted;
inline constexpr TranslateResult kNumberedSyntaxError = kSyntaxError;
inline constexpr TranslateResult kNumberedStackOverflow = kStackOverflow;
inline constexpr TranslateResult kNumberedInputError = kInputError;

class NumberedTranslator {
 public:
  Engine engine = Engine::kFast;
  // The tag input and output stream slots, set by the caller around a run.
  TextReader* input = nullptr;
  TextWriter* output = nullptr;
  // Told about every token the grammar reads and every error it reports
  // when set (diagnostics).  A run with a listener takes the parser alone,
  // so that the listener sees the grammar's own tokens.
  TokenObserver* observer = nullptr;
  // When set, a run that the fast path accepts lists its blocks' tags there
  // (`k4t check` compares their numbers without a listener).
  std::vector<BlockTags>* block_tags = nullptr;

  int NextToken();                          // NextTagToken
  void RestartScanner(TextReader* stream);  // RestartTagScanner
  // A run on the stream slots: 0, 1, 2 (3 on input failure), and the error
  // ("parse error", "parser stack overflow", "read error", "out of memory").
  TranslateOutcome ParseSlots();
  int Parse() { return ParseSlots().result; }
  // True if the fast path accepted the last run (the parser did not run).
  bool fast_path_accepted() const { return fast_path_accepted_; }
  // One whole run: binds both stream slots, parses, clears the slots again.
  // The streams stay open.
  TranslateOutcome Translate(TextReader& in, TextWriter& out);

  std::string TokenValue() const;  // the token value slot, as text
  // Where the run stopped: the scanner's position in the text read so far.
  const TagScanner& scanner() const { return scanner_; }
  void ReleaseMemory();  // as LegacyTranslator::ReleaseMemory

  // Why the scanner could not take in its input (read error, memory) in the
  // last run; ok otherwise.  A run that ended with kNumberedInputError
  // says why here.
  const Status& input_status() const { return input_status_; }

  // Used by the grammar: its token source (InputFailure and std::bad_alloc
  // pass through to the run), its texts, the start rule's writes and its
  // error report (the run's error).
  int NextParserToken(SpanText* value);
  SpanArena& arena() { return arena_; }
  void WriteTranslation(SpanText text);
  void ReportError(const char* message);

 private:
  void SetUpScannerIfNeeded();
  int RunEngine();  // the parse proper; InputFailure and std::bad_alloc pass

  TagScanner scanner_;
  SpanArena arena_;
  Status input_status_;
  std::string run_error_;
  bool fast_path_accepted_ = false;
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
