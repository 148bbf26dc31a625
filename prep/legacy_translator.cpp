/*
 * Runs a translation from a reader to a writer with the scanner, the fast path and the generated
 * parser. Translate binds the streams and restarts the scanner, Parse turns exceptions into a
 * result and an error text, and RunEngine picks the engine. Both engines share the scanner and the
 * arena, so these are put back to the start between them.
 */
#include "prep/legacy_translator.h"

#include <new>
#include <utility>

#include "common/error_texts.h"
#include "common/markers.h"
#include "prep/legacy_fast_path.h"

namespace k4t {

int LegacyTranslator::NextParserToken() {
  if (!scanner_.set_up()) scanner_.Restart(input, arena_);
  const int token = scanner_.Next(arena_);
  if (observer) observer->OnToken(token, scanner_.token_start(), scanner_.token_end());
  return token;
}

// Both exceptions end as the end of input, so a caller that must tell them from a real end has to
// look at last_error.
int LegacyTranslator::NextToken() {
  try {
    return NextParserToken();
  } catch (const InputFailure& failure) {
    SetLastError(texts::ReadError(source_file_name, failure.status.message));
  } catch (const std::bad_alloc&) {
    ReportError("out of memory");
  }
  return kLegacyEnd;
}

void LegacyTranslator::RestartScanner(TextReader* stream) { scanner_.Restart(stream, arena_); }

int LegacyTranslator::Parse() {
  if (!scanner_.set_up()) scanner_.Restart(input, arena_);
  try {
    const int result = RunEngine();
    // A listener shows the line where a failed run stopped.
    if (observer && result != kLegacyAccepted) scanner_.ReadRestOfLine();
    return result;
  } catch (const InputFailure& failure) {
    SetLastError(texts::ReadError(source_file_name, failure.status.message));
  } catch (const std::bad_alloc&) {
    ReportError("out of memory");
  }
  return kLegacyInputError;
}

int LegacyTranslator::RunEngine() {
  // The fast path starts only where nothing has been read, so that the
  // parser can be run from the same start; a listener hears the parser's
  // own tokens.
  if (engine == Engine::kFast && !observer && scanner_.position() == 0) {
    // The text is written only after acceptance, so a hand-back leaves the output untouched for
    // the parser.
    SpanText translation;
    if (RunLegacyFastPath(scanner_, arena_, &translation) == FastPathResult::kAccepted) {
      WriteTranslation(translation);
      return kLegacyAccepted;
    }
    // The parser decides every other case, from the start of the text.
    scanner_.Rewind();
    arena_.Clear();
  }
  return RunLegacyGrammar(*this);
}

TranslateOutcome LegacyTranslator::Translate(TextReader& in, TextWriter& out) {
  input = &in;
  output = &out;
  run_error_.clear();
  // Restarts in every run: Parse does so only for a scanner that was never set up and would
  // otherwise go on in the previous text.
  RestartScanner(&in);
  TranslateOutcome outcome;
  outcome.result = Parse();
  outcome.error = std::move(run_error_);
  input = nullptr;
  output = nullptr;
  return outcome;
}

// The observer gets the bare message; the stored text also names the file, as in "out of memory in
// a.k4t".
void LegacyTranslator::ReportError(std::string_view message) {
  if (observer) observer->OnError(message);
  SetLastError(std::string(message) + " in " + source_file_name);
}

// The copy has to come first, since the move leaves nothing dependable in text.
void LegacyTranslator::SetLastError(std::string text) {
  last_error = text;
  run_error_ = std::move(text);
}

void LegacyTranslator::WriteTranslation(SpanText text) {
  if (output) k4t::WriteTranslation(*output, arena_, text, Markers().closer);
}

void LegacyTranslator::ReleaseMemory() {
  scanner_.ReleaseBuffer();
  arena_.ReleaseAbove(kKeptBufferBytes);
}

SpanText MakeLineComment(SpanArena& arena, SpanText text) {
  arena.TrimTrailing(text, '\n');
  return arena.Join(arena.Literal("/*"), text, arena.Literal("*/\n"));
}

std::string MakeLineComment(std::string_view text) {
  SpanArena arena;
  return arena.ToString(MakeLineComment(arena, arena.Input(text.data(), text.size())));
}

LegacyTranslator& ProcessLegacyTranslator() {
  // Constructed at the first call and shared by the named operations below.
  static LegacyTranslator translator;
  return translator;
}

int NextLegacyToken() { return ProcessLegacyTranslator().NextToken(); }
void RestartLegacyScanner(TextReader* stream) { ProcessLegacyTranslator().RestartScanner(stream); }
int ParseLegacy() { return ProcessLegacyTranslator().Parse(); }
void ReportLegacyError(std::string_view message) { ProcessLegacyTranslator().ReportError(message); }

}  // namespace k4t
