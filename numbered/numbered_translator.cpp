/*
 * Runs the numbered-tag grammar from an input stream to an output stream and turns whatever stops
 * it into a result code and an error text. Run is the path of a whole conversion: it binds the
 * scanner, lets one of two engines parse, tells the observer how it ended and clears the run's
 * texts. NextToken hands out single tokens from the same scanner and arena, so a run on the same
 * object cuts such a sequence off. The free functions at the end work on one process-wide object.
 */
#include "numbered/numbered_translator.h"

#include <new>

#include "lr/markers.h"
#include "lr/translator_texts.h"

namespace k4t {
namespace {

// Words of the error print for a run that could not take in its input.
using translator_texts::kOutOfMemory;
using translator_texts::kReadError;

}  // namespace

NumberedTranslator::NumberedTranslator() : TranslatorBase(Markers().outer_closer_bare) {}

void NumberedTranslator::RestartScanner(TextReader* stream) {
  scanner_.Restart(stream, arena_);
  input_status_ = Status::Ok();
}

void NumberedTranslator::SetUpScannerIfNeeded() {
  if (!scanner_.set_up()) RestartScanner(input());
}

// A failed read or allocation also comes out as kTagEnd. Only input_status() tells it from a real
// end, and it has to be asked before the scanner is bound again, which resets it.
int NumberedTranslator::NextToken() {
  try {
    SetUpScannerIfNeeded();
    return scanner_.Next(arena_);
  } catch (const InputFailure& failure) {
    input_status_ = failure.status;
  } catch (const std::bad_alloc&) {
    input_status_ = Status::Fail(kOutOfMemory);
  }
  return kTagEnd;
}

// A later message replaces an earlier one: Run clears run_error_ at its start and moves what is
// left there into the outcome.
void NumberedTranslator::ReportError(const char* message) {
  if (observer()) observer()->OnError(message);
  run_error_ = message;
}

TranslateOutcome NumberedTranslator::Translate(TextReader& in, TextWriter& out, const RunOptions& options) {
  return Run(&in, &out, options);
}

TranslateOutcome NumberedTranslator::ParseSlots(const RunOptions& options) {
  return Run(input(), output(), options);
}

TranslateOutcome NumberedTranslator::Run(TextReader* in, TextWriter* out, const RunOptions& options) {
  run_error_.clear();
  TranslateOutcome outcome;
  outcome.engine = options.engine;
  if (!in || !out) {
    input_status_ = Status::Fail(!in ? translator_texts::kNoInputStream : translator_texts::kNoOutputStream);
    outcome.error = input_status_.message;
    return outcome;
  }
  RestartScanner(in);
  BeginRun(out, options.observer);
  try {
    outcome.result = options.engine == Engine::kFast ? RunTagEngine(*this) : RunTagGrammar(*this);
    if (outcome.result == kLrTablesDoNotFit) {
      // Nothing was read: the grammar as built does not fit the engine.
      input_status_ = Status::Fail(translator_texts::TablesDoNotFit("numbered", CheckTagEngineTables()));
      run_error_ = input_status_.message;
      outcome.result = kNumberedInputError;
    }
    // A listener shows the line where a failed run stopped.
    if (observer() && outcome.result != kNumberedAccepted) scanner_.ReadRestOfLine();
  } catch (const InputFailure& failure) {
    input_status_ = failure.status;
    ReportError(kReadError);
  } catch (const std::bad_alloc&) {
    input_status_ = Status::Fail(kOutOfMemory);
    ReportError(kOutOfMemory);
  }
  if (observer()) observer()->OnRunEnd(outcome.result, in->ended_at_ctrl_z());
  EndRun();
  // Until here the outcome names the engine asked for, which is what a refused null stream
  // returns.
  outcome.engine = engine_that_read();
  outcome.error = std::move(run_error_);
  // The texts of this run are spent (the scanner's value slot with them);
  // the buffer stays for the next restart.
  scanner_.TakeValue();
  arena_.Clear();
  return outcome;
}

NumberedTranslator& ProcessNumberedTranslator() {
  static NumberedTranslator translator;
  return translator;
}

int NextTagToken() { return ProcessNumberedTranslator().NextToken(); }
void RestartTagScanner(TextReader* stream) { ProcessNumberedTranslator().RestartScanner(stream); }
int ParseNumberedTags() {
  const TranslateOutcome outcome = ProcessNumberedTranslator().ParseSlots();
  if (!outcome.error.empty()) PrintNumberedError(stdout, outcome.error);
  return outcome.result;
}

void PrintNumberedError(std::FILE* to, const std::string& error) {
  std::fprintf(to, translator_texts::kNumberedErrorPrint, error.c_str());
  // The print has no line end, so without the flush it could stay in the stream's buffer.
  std::fflush(to);
}

}  // namespace k4t
