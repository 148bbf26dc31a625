// The legacy translator: scanner, grammar and the texts and streams they
// share.  One object is one independent translator; the process-wide one
// (ProcessLegacyTranslator) is what the named operations below work on.
#pragma once

#include <string>
#include <string_view>

#include "common/span_text.h"
#include "common/text_stream.h"
#include "prep/legacy_scanner.h"

namespace k4t {

// Results of ParseLegacy.
enum LegacyResult : int {
  kLegacyAccepted = 0,
  kLegacySyntaxError = 1,
  kLegacyStackOverflow = 2,
  kLegacyInputError = 3,  // read error or exhausted memory; the run failed
};

class LegacyTranslator {
 public:
  // Stream slots: set by the pre-parse run before each call, cleared after.
  TextReader* input = nullptr;
  TextWriter* output = nullptr;
  // The input path of the current run; named in every error text.
  std::string source_file_name;
  // The text of the most recent reported error; never cleared.
  std::string last_error;
  // How many errors have been reported so far (tells a caller whether a run
  // set the last error text).
  unsigned long long errors_reported = 0;

  // NextLegacyToken: a read error is reported and ends the input.
  int NextToken();
  void RestartScanner(TextReader* stream);  // RestartLegacyScanner
  int Parse();                      // ParseLegacy: 0, 1, 2 (3 on input failure)
  // One whole run: binds both stream slots, restarts the scanner on `in`,
  // parses and clears the slots again.  The streams stay open.
  int Translate(TextReader& in, TextWriter& out);
  void ReportError(std::string_view message);  // ReportLegacyError
  // Sets the last error text as it stands (and counts it as reported).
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
