// The numbered-tag translator: scanner, grammar and the stream slots they
// share.  One object is one independent translator; the process-wide one
// (ProcessNumberedTranslator) is what the named operations below work on.
#pragma once

#include <cstdio>
#include <string>

#include "lr/span_text.h"
#include "base/status.h"
#include "io/text_stream.h"
#include "lr/translation.h"
#include "lr/translator_base.h"
#include "numbered/numbered_scanner.h"

namespace k4t {

// The results under the names the numbered operation's callers use.
inline constexpr TranslateResult kNumberedAccepted = kAccepted;
inline constexpr TranslateResult kNumberedSyntaxError = kSyntaxError;
inline constexpr TranslateResult kNumberedStackOverflow = kStackOverflow;
inline constexpr TranslateResult kNumberedInputError = kInputError;

class NumberedTranslator final : public TranslatorBase<NumberedScanner> {
 public:
  NumberedTranslator();

  // NextTagToken; after the end of its input it sets itself up on the
  // input slot (input()).
  int NextToken();
  void RestartScanner(TextReader* stream);  // RestartTagScanner
  // A run on the stream slots (input(), output()): 0, 1, 2 (3 on input
  // failure), and the error ("parse error", "parser stack overflow", "read
  // error", "out of memory").
  TranslateOutcome ParseSlots(const RunOptions& options = {});
  int Parse() { return ParseSlots().result; }
  // One whole run on `in` and `out`; the streams stay open.
  TranslateOutcome Translate(TextReader& in, TextWriter& out, const RunOptions& options) override;
  TranslateOutcome Translate(TextReader& in, TextWriter& out) { return Translate(in, out, RunOptions{}); }

  // Why the scanner could not take in its input (read error, memory) in the
  // last run; ok otherwise.  A run that ended with kNumberedInputError
  // says why here.
  const Status& input_status() const { return input_status_; }

  // The grammar's error report.
  void ReportError(const char* message);

 private:
  void SetUpScannerIfNeeded();
  TranslateOutcome Run(TextReader* in, TextWriter* out, const RunOptions& options);

  Status input_status_;
  std::string run_error_;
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
