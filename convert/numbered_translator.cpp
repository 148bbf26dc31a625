#include "convert/numbered_translator.h"

#include <new>

#include "common/markers.h"
#include "convert/numbered_fast_path.h"

namespace k4t {
namespace {

// Words of the error print for a run that could not take in its input.
constexpr const char* kReadError = "read error";
constexpr const char* kOutOfMemory = "out of memory";

}  // namespace

void NumberedTranslator::RestartScanner(TextReader* stream) {
  scanner_.Restart(stream, arena_);
  input_status_ = Status::Ok();
}

void NumberedTranslator::SetUpScannerIfNeeded() {
  if (!scanner_.set_up()) RestartScanner(input);
}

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

int NumberedTranslator::NextParserToken(SpanText* value) {
  SetUpScannerIfNeeded();
  const int token = scanner_.Next(arena_);
  if (observer) observer->OnToken(token, scanner_.token_start(), scanner_.token_end());
  // The value now belongs to the parser; the slot must not alias it, since
  // the parser's joins change the nodes it consists of.
  *value = scanner_.TakeValue();
  return token;
}

std::string NumberedTranslator::TokenValue() const { return arena_.ToString(scanner_.value()); }

void NumberedTranslator::WriteTranslation(SpanText text) {
  k4t::WriteTranslation(*output, arena_, text, Markers().outer_closer_bare);
}

void NumberedTranslator::ReportError(const char* message) {
  if (observer) observer->OnError(message);
  run_error_ = message;
}

TranslateOutcome NumberedTranslator::Translate(TextReader& in, TextWriter& out) {
  input = &in;
  output = &out;
  TranslateOutcome outcome = ParseSlots();
  input = nullptr;
  output = nullptr;
  return outcome;
}

TranslateOutcome NumberedTranslator::ParseSlots() {
  run_error_.clear();
  if (!input || !output) {
    input_status_ = Status::Fail(!input ? "no input stream" : "no output stream");
    return {kNumberedInputError, input_status_.message};
  }
  RestartScanner(input);
  TranslateOutcome outcome;
  try {
    outcome.result = RunEngine();
    // A listener shows the line where a failed run stopped.
    if (observer && outcome.result != kNumberedAccepted) scanner_.ReadRestOfLine();
  } catch (const InputFailure& failure) {
    input_status_ = failure.status;
    ReportError(kReadError);
  } catch (const std::bad_alloc&) {
    input_status_ = Status::Fail(kOutOfMemory);
    ReportError(kOutOfMemory);
  }
  outcome.error = std::move(run_error_);
  // The texts of this run are spent; the buffer stays for the next restart.
  scanner_.TakeValue();
  arena_.Clear();
  return outcome;
}

int NumberedTranslator::RunEngine() {
  fast_path_accepted_ = false;
  if (engine == Engine::kFast && !observer) {
    SpanText translation;
    if (block_tags) block_tags->clear();
    if (RunNumberedFastPath(scanner_, arena_, &translation, block_tags) == FastPathResult::kAccepted) {
      WriteTranslation(translation);
      fast_path_accepted_ = true;
      return kNumberedAccepted;
    }
    // The parser decides every other case, from the start of the text.
    if (block_tags) block_tags->clear();
    scanner_.Rewind();
    arena_.Clear();
  }
  return RunTagGrammar(*this);
}

void NumberedTranslator::ReleaseMemory() {
  scanner_.ReleaseBuffer();
  arena_.ReleaseAbove(kKeptBufferBytes);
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
  std::fprintf(to, "Fehler: %s", error.c_str());
  std::fflush(to);
}

}  // namespace k4t
