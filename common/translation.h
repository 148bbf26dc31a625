// What both translators share: the result of a run, the run's outcome as
// a value, the wording of the parser's messages and the final write.
#pragma once

#include <string>
#include <string_view>

#include "common/span_text.h"
#include "common/text_stream.h"

namespace k4t {

// Results of a translation (ParseLegacy, ParseNumberedTags).
enum TranslateResult : int {
  kAccepted = 0,
  kSyntaxError = 1,
  kStackOverflow = 2,
  kInputError = 3,  // read error or exhausted memory; the run failed
};

// How a translator parses: the fast path with the parser for the cases it
// hands back, or the parser alone (the reference the fast path is checked
// against).
enum class Engine { kFast, kParser };

// The parsers' stack limit: a push that makes the stack hold this many
// entries is an overflow (YYMAXDEPTH in the grammars).
inline constexpr long kParserStackLimit = 30000;

// What a fast path made of a run: accepted with its translation, or handed
// back to the parser, which then decides the run from the start.
enum class FastPathResult { kAccepted, kHandBack };

// A run's result and the text of the last error it reported (empty when it
// reported none; a legacy run can report an error and still be accepted).
struct TranslateOutcome {
  int result = kInputError;
  std::string error;
};

// The translators' words for the generated parsers' messages: "syntax
// error" is "parse error", "memory exhausted" (the stack is full) is
// "parser stack overflow".
const char* TranslatorMessage(const char* parser_message);

// The start rule's writes: header line, outer opener, the text, `closer`.
void WriteTranslation(TextWriter& out, const SpanArena& arena, SpanText text,
                      std::string_view closer);

}  // namespace k4t
