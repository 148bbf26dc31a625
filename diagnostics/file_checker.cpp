/*
 * Checks or explains a file by running the real translator with its output discarded while an
 * explainer listens to the same run. Check puts a file-type test before a legacy run; Explain goes
 * straight to the translation. Both end in the Translate overload that takes an open reader, which
 * picks the translator by mode and returns either a result or the reason the input could not be
 * read. A negative result makes the callers replace the diagnostics with that reason. The two
 * translators are members reused from run to run, so runs on one checker must follow one another.
 */
#include "diagnostics/file_checker.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "io/text_stream.h"
#include "diagnostics/messages.h"
#include "diagnostics/run_explanation.h"
#include "legacy/preparser.h"

namespace k4t {
namespace {

// Tells a run to the explainer, then to a second listener.
class BothListeners : public TokenObserver {
 public:
  // Keeps references only, so both listeners must outlive the run.
  BothListeners(TokenObserver& first, TokenObserver& second) : first_(first), second_(second) {}
  void OnToken(int code, size_t start, size_t end) override {
    first_.OnToken(code, start, end);
    second_.OnToken(code, start, end);
  }
  void OnError(std::string_view message) override {
    first_.OnError(message);
    second_.OnError(message);
  }
  void OnClosed(int opener, size_t opener_at, size_t closer_at) override {
    first_.OnClosed(opener, opener_at, closer_at);
    second_.OnClosed(opener, opener_at, closer_at);
  }
  void OnPop(int code, std::string_view symbol, size_t start, size_t count) override {
    first_.OnPop(code, symbol, start, count);
    second_.OnPop(code, symbol, start, count);
  }
  void OnRunEnd(int result, bool ended_at_ctrl_z) override {
    first_.OnRunEnd(result, ended_at_ctrl_z);
    second_.OnRunEnd(result, ended_at_ctrl_z);
  }

 private:
  TokenObserver& first_;
  TokenObserver& second_;
};

// About the file as a whole, shown at its start.
Diagnostic FileError(messages::Worded what) { return Diagnostic(std::move(what), {1, 1, {}, false}); }

}  // namespace

// Tests go from the most basic cause to the least specific: open failure, read failure, too little
// text, keyword behind a NUL, and last no keyword match at all. The length test must precede the
// search, or a short file would get one of the later messages.
Diagnostic FileTypeFailure(const TypeTestRead& read) {
  if (!read.open_error.empty()) return CannotReadDiagnostic(read.open_error);
  if (read.read_error != 0) return CannotReadDiagnostic(std::strerror(read.read_error));
  const std::string_view text = read.start;
  if (text.size() < kTypeTestLength) return FileError(messages::NotK4TFileShort(text.size(), read.ended_at_ctrl_z));
  const size_t nul = text.find('\0');
  // The search starts at the NUL: in "ab", NUL, keyword it starts at 2 and finds the keyword. A
  // NUL with no keyword behind it falls through to the general message.
  if (nul != std::string_view::npos && text.find(kLanguageKeyword, nul) != std::string_view::npos)
    return FileError(messages::NotK4TFileNul());
  return FileError(messages::NotK4TFile());
}

FileChecker::Outcome FileChecker::Translate(const std::string& path, TagKind mode,
                                            std::vector<Diagnostic>* diagnostics) {
  TextReader in(files_);
  if (Status opened = in.Open(path); !opened) {
    Outcome outcome;
    outcome.why = opened.message;
    return outcome;
  }
  return Translate(path, in, mode, diagnostics);
}

FileChecker::Outcome FileChecker::Translate(const std::string& path, TextReader& in, TagKind mode,
                                            std::vector<Diagnostic>* diagnostics, TokenObserver* listener) {
  Outcome outcome;
  TextWriter out;
  // Only the result counts: the translation is not kept (a large file's
  // would double the run's memory).
  out.AttachDiscard();
  // The explainer listens to the run that decides: one read of the input.
  const bool legacy = mode == TagKind::kLegacy;
  RunExplanation explanation = legacy ? RunExplanation(legacy_, asker_) : RunExplanation(numbered_, asker_);
  RunOptions options;
  options.source_name = path;
  options.observer = explanation.observer();
  // Declared outside the if because options keeps a pointer into it until the translation has run.
  std::optional<BothListeners> both;
  if (listener) options.observer = &both.emplace(*explanation.observer(), *listener);
  // The arms have unrelated types, so one is cast to the base to give the conditional a common
  // type.
  TextTranslator& translator = legacy ? static_cast<TextTranslator&>(legacy_) : numbered_;
  const int result = translator.Translate(in, out, options).result;
  // On an input error the caller's diagnostics stay untouched and only the reason is filled in.
  if (result == kInputError) outcome.why = legacy ? legacy_.last_error() : numbered_.input_status().message;
  else *diagnostics = explanation.Diagnostics(outcome.why);
  out.Close();
  // With a reason set, the result stays -1, which Check and Explain test for, instead of the
  // translator's own code.
  if (outcome.why.empty()) outcome.result = result;
  return outcome;
}

FileCheck FileChecker::Check(const std::string& path, TagKind mode) {
  TextReader in(files_);
  if (Status opened = in.Open(path); !opened) {
    FileCheck check;
    check.path = path;
    check.mode = mode;
    check.diagnostics.push_back(CannotReadDiagnostic(opened.message));
    return check;
  }
  return Check(path, in, mode);
}

FileCheck FileChecker::Check(const std::string& path, TextReader& in, TagKind mode, TokenObserver* listener) {
  FileCheck check;
  check.path = path;
  check.mode = mode;
  // The file-type test and the run share one read of the input.
  if (mode == TagKind::kLegacy && !StartsAsK4TFile(in)) {
    check.diagnostics.push_back(FileTypeFailure(ReadForTypeTest(in)));
    return check;
  }
  const Outcome outcome = Translate(path, in, mode, &check.diagnostics, listener);
  // Replaces whatever was collected, leaving the read failure as the sole diagnostic.
  if (outcome.result < 0) check.diagnostics.assign(1, CannotReadDiagnostic(outcome.why));
  // Warnings do not count here: a file with diagnostics still converts if the result is 0.
  check.converts = outcome.result == 0;
  return check;
}

std::vector<Diagnostic> FileChecker::Explain(const std::string& path, TagKind mode) {
  std::vector<Diagnostic> diagnostics;
  const Outcome outcome = Translate(path, mode, &diagnostics);
  if (outcome.result < 0) diagnostics.assign(1, CannotReadDiagnostic(outcome.why));
  return diagnostics;
}

}  // namespace k4t
