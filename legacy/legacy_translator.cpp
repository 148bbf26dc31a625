#include "legacy/legacy_translator.h"

#include <new>
#include <utility>

#include "base/error_texts.h"
#include "lr/markers.h"

namespace k4t {

int LegacyTranslator::NextParserToken() {
  if (!scanner_.set_up()) scanner_.Restart(input, arena_);
  const int token = scanner_.Next(arena_);
  Observe(token, scanner_.token_start(), scanner_.token_end());
  return token;
}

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
  // The named operation goes on where its scanner stands, as the parser
  // would.
  run_output_ = output;
  const int result = Run(Engine::kFast);
  run_output_ = nullptr;
  return result;
}

int LegacyTranslator::Run(Engine engine) {
  if (!scanner_.set_up()) scanner_.Restart(input, arena_);
  try {
    const int result = engine == Engine::kFast ? RunLegacyEngine(*this) : RunLegacyGrammar(*this);
    if (result == kLrTablesDoNotFit) {
      // Nothing was read: the grammar as built does not fit the engine.
      SetLastError("the legacy grammar's tables do not fit the fast engine: " + CheckLegacyEngineTables());
      return kLegacyInputError;
    }
    // A listener shows the line where a failed run stopped.
    if (observer_ && result != kLegacyAccepted) scanner_.ReadRestOfLine();
    return result;
  } catch (const InputFailure& failure) {
    SetLastError(texts::ReadError(source_file_name, failure.status.message));
  } catch (const std::bad_alloc&) {
    ReportError("out of memory");
  }
  return kLegacyInputError;
}

TranslateOutcome LegacyTranslator::Translate(TextReader& in, TextWriter& out, const RunOptions& options) {
  source_file_name = options.source_name;
  run_error_.clear();
  RestartScanner(&in);
  run_output_ = &out;
  observer_ = options.observer;
  engine_read_ = false;
  TranslateOutcome outcome;
  outcome.result = Run(options.engine);
  // The engine that read the input is the one that decided the run.
  outcome.engine = engine_read_ ? Engine::kFast : Engine::kParser;
  outcome.error = std::move(run_error_);
  if (observer_) observer_->OnRunEnd(outcome.result, in.ended_at_ctrl_z());
  observer_ = nullptr;
  run_output_ = nullptr;
  return outcome;
}

void LegacyTranslator::ReportError(std::string_view message) {
  if (observer_) observer_->OnError(message);
  SetLastError(std::string(message) + " in " + source_file_name);
}

void LegacyTranslator::SetLastError(std::string text) {
  last_error = text;
  run_error_ = std::move(text);
}

void LegacyTranslator::WriteTranslation(SpanText text) {
  if (run_output_) k4t::WriteTranslation(*run_output_, arena_, text, Markers().closer);
}

void LegacyTranslator::ReleaseMemory() {
  scanner_.ReleaseBuffer();
  arena_.ReleaseAbove(kKeptBufferBytes);
  if (engine_stack_.capacity > 4096) engine_stack_ = {};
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
