// The legacy translator: scanner, grammar and the texts and streams they
// share.  One object is one independent translator; the process-wide one
// (ProcessLegacyTranslator) is what the named operations below work on.
#pragma once

#include <string>
#include <string_view>

#include "lr/span_text.h"
#include "io/text_stream.h"
#include "lr/translation.h"
#include "lr/translator_base.h"
#include "legacy/legacy_scanner.h"

namespace k4t {

// The results under the names the pre-parser's callers use.
inline constexpr TranslateResult kLegacyAccepted = kAccepted;
inline constexpr TranslateResult kLegacySyntaxError = kSyntaxError;
inline constexpr TranslateResult kLegacyStackOverflow = kStackOverflow;
inline constexpr TranslateResult kLegacyInputError = kInputError;

class LegacyTranslator final : public TranslatorBase<LegacyScanner> {
 public:
  LegacyTranslator();

  // The input path named in error texts: the last run's (RunOptions::
  // source_name), or as the named operations set it.
  const std::string& source_file_name() const { return source_file_name_; }
  void set_source_file_name(std::string name) { source_file_name_ = std::move(name); }
  // The text of the most recent reported error; never cleared.
  const std::string& last_error() const { return last_error_; }

  // NextLegacyToken: a read error is reported and ends the input.
  int NextToken();
  void RestartScanner(TextReader* stream);  // RestartLegacyScanner
  // ParseLegacy: 0, 1, 2 (3 on input failure), on the stream slots
  // (input(), output()).
  int Parse();
  // One whole run: restarts the scanner on `in` and parses into `out`.  The
  // streams stay open.  The error of the outcome is the run's last error
  // text (also in last_error()).
  TranslateOutcome Translate(TextReader& in, TextWriter& out, const RunOptions& options) override;
  // The same with the default options, naming the input as
  // source_file_name() does.
  TranslateOutcome Translate(TextReader& in, TextWriter& out) {
    RunOptions options;
    options.source_name = source_file_name_;
    return Translate(in, out, options);
  }
  // ReportLegacyError; also the grammar's error report.
  void ReportError(std::string_view message);
  // Sets the last error text as it stands.
  void SetLastError(std::string text);

 private:
  // A run on what the scanner is bound to; InputFailure and std::bad_alloc
  // end it with an input error.
  int Run(Engine engine);

  std::string source_file_name_;
  std::string last_error_;
  std::string run_error_;  // the last error text reported in this Translate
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
