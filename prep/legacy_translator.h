// The legacy translator: scanner, grammar and the texts and streams they
// share.  One object is one independent translator; the process-wide one
// (ProcessLegacyTranslator) is what the named operations below work on.
#pragma once

#include <string>
#include <string_view>

#include "common/span_text.h"
#include "common/text_stream.h"
#include "common/token_observer.h"
#include "common/translation.h"
#include "prep/legacy_scanner.h"

namespace k4t {

// The results under the names the pre-parser's callers use.
inline constexpr TranslateResult kLegacyAccepted = kAccepted;
inline constexpr TranslateResult kLegacySyntaxError = kSyntaxError;
inline constexpr TranslateResult kLegacyStackOverflow = kStackOverflow;
inline constexpr TranslateResult kLegacyInputError = kInputError;

class LegacyTranslator {
 public:
  // The fast path with the parser for what it hands back, or the parser
  // alone (the reference).
  Engine engine = Engine::kFast;
  // Stream slots: set by the pre-parse run before each call, cleared after.
  TextReader* input = nullptr;
  TextWriter* output = nullptr;
  // The input path of the current run; named in every error text.
  std::string source_file_name;
  // The text of the most recent reported error; never cleared.
  std::string last_error;
  // Told about every token and reported error when set (diagnostics).
  TokenObserver* observer = nullptr;

  // NextLegacyToken: a read error is reported and ends the input.
  int NextToken();
  void RestartScanner(TextReader* stream);  // RestartLegacyScanner
  int Parse();                      // ParseLegacy: 0, 1, 2 (3 on input failure)
  // One whole run: binds both stream slots, restarts the scanner on `in`,
  // parses and clears the slots again.  The streams stay open.  The error
  // of the outcome is the run's last error text (also in last_error).
  TranslateOutcome Translate(TextReader& in, TextWriter& out);
  void ReportError(std::string_view message);  // ReportLegacyError
  // Sets the last error text as it stands.
  void SetLastError(std::string text);

  // The token value slot, as text (for tests and tools).
  std::string TokenValue() const { return arena_.ToString(scanner_.value()); }
  const LegacyScanner& scanner() const { return scanner_; }

  // Gives back the memory of the last run (buffers, texts) beyond what an
  // ordinary file needs (kKeptBufferBytes each), which stays for the next.
  void ReleaseMemory();

  // Used by the grammar: its token source (a read error throws
  // InputFailure, caught by Parse) and the actions' texts.
  int NextParserToken();
  SpanArena& arena() { return arena_; }
  void WriteTranslation(SpanText text);  // the four writes of the start rule

 private:
  int RunEngine();  // the parse proper; InputFailure and std::bad_alloc pass

  std::string run_error_;  // the last error text reported in this Translate
  LegacyScanner scanner_;
  SpanArena arena_;
};

// "/*" + text without its trailing line feeds + "*/\n".
SpanText MakeLineComment(SpanArena& arena, SpanText text);
std::string MakeLineComment(std::string_view text);

// The process-wide translator and the operations on it.
LegacyTranslator& ProcessLegacyTranslator();
int NextLegacyToken();
void RestartLegacyScanner(TextReader* stream);
int ParseLegacy();
void ReportLegacyError(std::string_view message);

}  // namespace k4t
