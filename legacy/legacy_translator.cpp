/*
 * Runs the legacy scanner under one of two parsing engines and turns read and memory failures into
 * stored error texts and result codes. Translate does one whole run from a fresh scanner, while
 * Parse and NextToken go on from wherever the scanner stands. The free functions at the end share
 * a single translator, so scanner position and last error carry over between their calls.
 */
#include "legacy/legacy_translator.h"

#include <new>
#include <utility>

#include "base/error_texts.h"
#include "lr/markers.h"
#include "lr/translator_texts.h"

namespace k4t {

LegacyTranslator::LegacyTranslator() : TranslatorBase(Markers().closer) {}

// A failure gives the same code as the end of input; only the stored error text tells them apart.
int LegacyTranslator::NextToken() {
  try {
    if (!scanner_.set_up()) scanner_.Restart(input(), arena_);
    return NextScannerToken();
  } catch (const InputFailure& failure) {
    SetLastError(texts::ReadError(source_file_name_, failure.status.message));
  } catch (const std::bad_alloc&) {
    ReportError(translator_texts::kOutOfMemory);
  }
  return kLegacyEnd;
}

void LegacyTranslator::RestartScanner(TextReader* stream) { scanner_.Restart(stream, arena_); }

int LegacyTranslator::Parse() {
  // The named operation goes on where its scanner stands, as the parser
  // would.
  set_run_output(output());
  const int result = Run(Engine::kFast);
  set_run_output(nullptr);
  return result;
}

int LegacyTranslator::Run(Engine engine) {
  if (!scanner_.set_up()) scanner_.Restart(input(), arena_);
  try {
    const int result = engine == Engine::kFast ? RunLegacyEngine(*this) : RunLegacyGrammar(*this);
    if (result == kLrTablesDoNotFit) {
      // Nothing was read: the grammar as built does not fit the engine.
      SetLastError(translator_texts::TablesDoNotFit("legacy", CheckLegacyEngineTables()));
      return kLegacyInputError;
    }
    // A listener shows the line where a failed run stopped.
    if (observer() && result != kLegacyAccepted) scanner_.ReadRestOfLine();
    // Reading the rest of the line stays inside the try: an InputFailure there replaces this
    // result with kLegacyInputError.
    return result;
  } catch (const InputFailure& failure) {
    SetLastError(texts::ReadError(source_file_name_, failure.status.message));
  } catch (const std::bad_alloc&) {
    ReportError(translator_texts::kOutOfMemory);
  }
  return kLegacyInputError;
}

TranslateOutcome LegacyTranslator::Translate(TextReader& in, TextWriter& out, const RunOptions& options) {
  source_file_name_ = options.source_name;
  // Only the run's own error is cleared; last_error_ keeps an earlier failure.
  run_error_.clear();
  // Needed before Run, which leaves a scanner already set up at its old position.
  RestartScanner(&in);
  BeginRun(&out, options.observer);
  TranslateOutcome outcome;
  outcome.result = Run(options.engine);
  outcome.engine = engine_that_read();
  outcome.error = std::move(run_error_);
  if (observer()) observer()->OnRunEnd(outcome.result, in.ended_at_ctrl_z());
  EndRun();
  return outcome;
}

// The observer gets the bare message, the stored text also the source name.
void LegacyTranslator::ReportError(std::string_view message) {
  if (observer()) observer()->OnError(message);
  SetLastError(translator_texts::In(std::string(message), source_file_name_));
}

void LegacyTranslator::SetLastError(std::string text) {
  // Copied before the move below empties `text`.
  last_error_ = text;
  run_error_ = std::move(text);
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
  static LegacyTranslator translator;
  return translator;
}

int NextLegacyToken() { return ProcessLegacyTranslator().NextToken(); }
void RestartLegacyScanner(TextReader* stream) { ProcessLegacyTranslator().RestartScanner(stream); }
int ParseLegacy() { return ProcessLegacyTranslator().Parse(); }
void ReportLegacyError(std::string_view message) { ProcessLegacyTranslator().ReportError(message); }

}  // namespace k4t
