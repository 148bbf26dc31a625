// The legacy translator: scanner, grammar and the texts and streams they
// share.  One object is one independent translator; the process-wide one
// (ProcessLegacyTranslator) is what the named operations below work on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lr/lr_engine.h"
#include "lr/span_text.h"
#include "io/text_stream.h"
#include "lr/run_listener.h"
#include "lr/translation.h"
#include "legacy/legacy_scanner.h"

namespace k4t {

// The results under the names the pre-parser's callers use.
inline constexpr TranslateResult kLegacyAccepted = kAccepted;
inline constexpr TranslateResult kLegacySyntaxError = kSyntaxError;
inline constexpr TranslateResult kLegacyStackOverflow = kStackOverflow;
inline constexpr TranslateResult kLegacyInputError = kInputError;

class LegacyTranslator final : public TextTranslator, public RunListener {
 public:
  // The stream slots of the named operations (ParseLegacy); a Translate
  // run does not use them.
  TextReader* input = nullptr;
  TextWriter* output = nullptr;
  // The input path named in error texts: the last run's (RunOptions::
  // source_name), or as the named operations set it.
  std::string source_file_name;
  // The text of the most recent reported error; never cleared.
  std::string last_error;

  // NextLegacyToken: a read error is reported and ends the input.
  int NextToken();
  void RestartScanner(TextReader* stream);  // RestartLegacyScanner
  int Parse();                      // ParseLegacy: 0, 1, 2 (3 on input failure)
  // One whole run: restarts the scanner on `in` and parses into `out`.  The
  // streams stay open.  The error of the outcome is the run's last error
  // text (also in last_error).
  TranslateOutcome Translate(TextReader& in, TextWriter& out, const RunOptions& options) override;
  // The same with the default options, naming the input as
  // source_file_name does.
  TranslateOutcome Translate(TextReader& in, TextWriter& out) {
    RunOptions options;
    options.source_name = source_file_name;
    return Translate(in, out, options);
  }
  std::string_view text() const override { return scanner_.text(); }
  void ReportError(std::string_view message);  // ReportLegacyError
  // Sets the last error text as it stands.
  void SetLastError(std::string text);

  // The token value slot, as text (for tests and tools).
  std::string TokenValue() const { return arena_.ToString(scanner_.value()); }
  const LegacyScanner& scanner() const { return scanner_; }

  // Gives back the memory of the last run (buffers, texts) beyond what an
  // ordinary file needs (kKeptBufferBytes each), which stays for the next.
  void ReleaseMemory() override;

  // Used by the grammar: the parser's token source and the engine's (runs
  // of source characters as one token; a read error throws InputFailure,
  // caught by the run), the actions' texts and the start rule's writes.
  int NextParserToken();
  // Inline: the engine asks once per token.  Run set the scanner up.
  LEGACY_SCANNER_INLINE int NextEngineToken(size_t most, size_t* start, size_t* end) {
    engine_read_ = true;
    const int token = scanner_.NextRun(arena_, most);
    *start = scanner_.token_start();
    *end = scanner_.token_end();
    return token;
  }
  SpanText Chars(size_t start, size_t length) { return arena_.Input(scanner_.text().data() + start, length); }
  LrStack<SpanSlot>& engine_stack() { return engine_stack_; }
  SpanArena& arena() { return arena_; }
  void WriteTranslation(SpanText text);  // the four writes of the start rule

 private:
  // A run on what the scanner is bound to; InputFailure and std::bad_alloc
  // end it with an input error.
  int Run(Engine engine);

  std::string run_error_;  // the last error text reported in this Translate
  LegacyScanner scanner_;
  SpanArena arena_;
  TextWriter* run_output_ = nullptr;  // the current run's output
  LrStack<SpanSlot> engine_stack_;
  bool engine_read_ = false;  // the fast engine read this run's tokens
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
