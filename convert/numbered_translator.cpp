#include "convert/numbered_translator.h"

#include <new>

#include "common/markers.h"
#include "convert/numbered_fast_path.h"
#include "convert/tag_grammar.h"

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
  // The value now belongs to the parser; the slot must not alias it, since
  // the parser's joins change the nodes it consists of.
  *value = scanner_.TakeValue();
  return token;
}

std::string NumberedTranslator::TokenValue() const { return arena_.ToString(scanner_.value()); }

void NumberedTranslator::WriteTranslation(SpanText text) {
  const MarkerForms& markers = Markers();
  output->Write(markers.header);
  output->Write(markers.opener);
  arena_.ForEach(text, [this](const char* bytes, size_t length) {
    output->Write(bytes, length);
    return true;
  });
  output->Write(markers.outer_closer_bare);
}

void NumberedTranslator::PrintError(const char* message) {
  if (!error_print) return;
  std::fprintf(error_print, "Fehler: %s", message);
  std::fflush(error_print);
}

int NumberedTranslator::Translate(TextReader& in, TextWriter& out) {
  input = &in;
  output = &out;
  const int result = Parse();
  input = nullptr;
  output = nullptr;
  return result;
}

int NumberedTranslator::Parse() {
  if (!input || !output) {
    input_status_ = Status::Fail(!input ? "no input stream" : "no output stream");
    PrintError(input_status_.message.c_str());
    return kNumberedInputError;
  }
  RestartScanner(input);
  int result = kNumberedInputError;
  try {
    result = RunEngine();
  } catch (const InputFailure& failure) {
    input_status_ = failure.status;
    PrintError(kReadError);
  } catch (const std::bad_alloc&) {
    input_status_ = Status::Fail(kOutOfMemory);
    PrintError(kOutOfMemory);
  }
  // The texts of this run are spent; the buffer stays for the next restart.
  scanner_.TakeValue();
  arena_.Clear();
  return result;
}

int NumberedTranslator::RunEngine() {
  if (engine == Engine::kFast) {
    SpanText translation;
    if (RunNumberedFastPath(scanner_, arena_, &translation) == FastPathResult::kAccepted) {
      WriteTranslation(translation);
      return kNumberedAccepted;
    }
    // The parser decides every other case, from the start of the text.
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
int ParseNumberedTags() { return ProcessNumberedTranslator().Parse(); }

}  // namespace k4t
