// What both translators share: the result of a run, the run's outcome as
// a value, the wording of the parser's messages and the final write.
#pragma once

#include <string>
#include <string_view>

#include "lr/span_text.h"
#include "lr/stack_limit.h"
#include "io/text_stream.h"

namespace k4t {

// Results of a translation (ParseLegacy, ParseNumberedTags).
enum TranslateResult : int {
  kAccepted = 0,
  kSyntaxError = 1,
  kStackOverflow = 2,
  kInputError = 3,  // read error or exhausted memory; the run failed
};

// Which engine parses: the table-driven engine over the grammar's own
// tables and actions (lr/lr_engine.h), or the generated parser (the
// reference the fast engine is checked against).  Each decides every input
// itself, errors, recovery and overflows included.
enum class Engine { kFast, kParser };

class TokenObserver;

// How one run is made.  The options hold for that run alone.
struct RunOptions {
  Engine engine = Engine::kFast;
  // Told about every token the grammar reads and every error it reports
  // (diagnostics); null: no listener.
  TokenObserver* observer = nullptr;
  // The input's name in the run's error texts (the legacy translator's).
  std::string source_name;
};

// A run's result, the text of the last error it reported (empty when it
// reported none; a legacy run can report an error and still be accepted)
// and the engine that decided it.
struct TranslateOutcome {
  int result = kInputError;
  std::string error;
  Engine engine = Engine::kFast;
};

// The one interface of both translators: one whole run from `in` to `out`
// (both stay open) with its options.
class TextTranslator {
 public:
  virtual ~TextTranslator() = default;
  virtual TranslateOutcome Translate(TextReader& in, TextWriter& out, const RunOptions& options) = 0;
  // The decoded text the last run read (where diagnostics find their places).
  virtual std::string_view text() const = 0;
  // Gives back the memory of the last run beyond what an ordinary file needs.
  virtual void ReleaseMemory() = 0;
};

// The translators' words for the generated parsers' messages: "syntax
// error" is "parse error", "memory exhausted" (the stack is full) is
// "parser stack overflow".
const char* TranslatorMessage(const char* parser_message);

// The start rule's writes: header line, outer opener, the text, `closer`.
void WriteTranslation(TextWriter& out, const SpanArena& arena, SpanText text,
                      std::string_view closer);

}  // namespace k4t
