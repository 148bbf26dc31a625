#include "diagnostics/file_checker.h"

#include "common/text_stream.h"
#include "diagnostics/legacy_explainer.h"
#include "diagnostics/messages.h"
#include "diagnostics/numbered_explainer.h"
#include "prep/preparser.h"

namespace k4t {
namespace {

// The numbered explainer's only word about a file that converts is a
// warning about an end tag of another number.
bool BlockNumbersMatch(std::string_view text, const std::vector<BlockTags>& blocks) {
  for (const BlockTags& b : blocks) {
    const std::string_view begin = text.substr(b.begin_start, b.begin_end - b.begin_start);
    const std::string_view end = text.substr(b.end_start, b.end_end - b.end_start);
    if (!SameBlockNumber(begin, end)) return false;
  }
  return true;
}

Diagnostic FileError(std::string message, bool at_start) {
  Diagnostic d;
  d.message = std::move(message);
  if (at_start) d.place = {1, 1, {}, false};
  return d;
}

}  // namespace

FileChecker::Outcome FileChecker::Translate(const std::string& path, TagKind mode,
                                            std::vector<Diagnostic>* diagnostics) {
  TextReader in;
  if (Status opened = in.Open(path); !opened) {
    Outcome outcome;
    outcome.why = opened.message;
    return outcome;
  }
  return Translate(path, in, mode, diagnostics);
}

FileChecker::Outcome FileChecker::Translate(const std::string& path, TextReader& in, TagKind mode,
                                            std::vector<Diagnostic>* diagnostics) {
  Outcome outcome;
  TextWriter out;
  // Only the result counts: the translation is not kept (a large file's
  // would double the run's memory).
  out.AttachDiscard();
  int result;
  if (mode == TagKind::kLegacy) {
    LegacyExplainer explainer(legacy_);
    legacy_.observer = diagnostics ? &explainer : nullptr;
    legacy_.source_file_name = path;
    const TranslateOutcome run = legacy_.Translate(in, out);
    result = run.result;
    outcome.error_reported = !run.error.empty();
    legacy_.observer = nullptr;
    if (result == kLegacyInputError) outcome.why = legacy_.last_error;
    else if (diagnostics) *diagnostics = explainer.Finish(result);
  } else {
    NumberedExplainer explainer(numbered_);
    numbered_.observer = diagnostics ? &explainer : nullptr;
    result = numbered_.Translate(in, out).result;
    numbered_.observer = nullptr;
    if (result == kNumberedInputError) outcome.why = numbered_.input_status().message;
    else if (diagnostics) *diagnostics = explainer.Finish(result);
  }
  out.Close();
  if (outcome.why.empty()) outcome.result = result;
  return outcome;
}

FileCheck FileChecker::Check(const std::string& path, TagKind mode) {
  FileCheck check;
  check.path = path;
  check.mode = mode;
  // The file-type test and the first run share one read of the file.
  TextReader in;
  if (Status opened = in.Open(path); !opened) {
    check.diagnostics.push_back(FileError(messages::CannotRead(opened.message), false));
    return check;
  }
  if (mode == TagKind::kLegacy && !StartsAsK4TFile(in)) {
    check.diagnostics.push_back(FileError(messages::NotK4TFile(), true));
    return check;
  }
  // A file is first run as it converts (through the fast path).  One that
  // its translator takes with nothing to tell -- no error reported (legacy),
  // every block closed by an end tag of its own number (numbered) -- is done;
  // only the others are run again with the explainer listening.
  if (mode == TagKind::kLegacy) {
    const Outcome plain = Translate(path, in, mode, nullptr);
    if (plain.result == kLegacyAccepted && !plain.error_reported) {
      check.converts = true;
      return check;
    }
  } else {
    std::vector<BlockTags> blocks;
    numbered_.block_tags = &blocks;
    const Outcome plain = Translate(path, in, mode, nullptr);
    numbered_.block_tags = nullptr;
    if (plain.result == kNumberedAccepted && numbered_.fast_path_accepted() &&
        BlockNumbersMatch(numbered_.scanner().text(), blocks)) {
      check.converts = true;
      return check;
    }
  }
  const Outcome outcome = Translate(path, mode, &check.diagnostics);
  if (outcome.result < 0) check.diagnostics.assign(1, FileError(messages::CannotRead(outcome.why), false));
  check.converts = outcome.result == 0;
  return check;
}

std::vector<Diagnostic> FileChecker::Explain(const std::string& path, TagKind mode) {
  std::vector<Diagnostic> diagnostics;
  const Outcome outcome = Translate(path, mode, &diagnostics);
  if (outcome.result < 0) diagnostics.assign(1, FileError(messages::CannotRead(outcome.why), false));
  return diagnostics;
}

}  // namespace k4t
