#include "diagnostics/file_checker.h"

#include "common/text_stream.h"
#include "diagnostics/legacy_explainer.h"
#include "diagnostics/messages.h"
#include "diagnostics/numbered_explainer.h"
#include "prep/preparser.h"

namespace k4t {
namespace {

Diagnostic FileError(std::string message, bool at_start) {
  Diagnostic d;
  d.message = std::move(message);
  if (at_start) d.place = {1, 1, {}, false};
  return d;
}

}  // namespace

FileChecker::Outcome FileChecker::Translate(const std::string& path, TagKind mode,
                                            std::vector<Diagnostic>* diagnostics) {
  Outcome outcome;
  TextReader in;
  if (Status opened = in.Open(path); !opened) {
    outcome.why = opened.message;
    return outcome;
  }
  TextWriter out;
  sink_.clear();
  out.AttachMemory(&sink_);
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
  sink_.clear();
  if (outcome.why.empty()) outcome.result = result;
  return outcome;
}

FileCheck FileChecker::Check(const std::string& path, TagKind mode) {
  FileCheck check;
  check.path = path;
  check.mode = mode;
  if (mode == TagKind::kLegacy && !IsK4TFile(path)) {
    TextReader probe;
    const Status opened = probe.Open(path);
    check.diagnostics.push_back(opened ? FileError(messages::NotK4TFile(), true)
                                       : FileError(messages::CannotRead(opened.message), false));
    return check;
  }
  // A legacy file that its translator takes without reporting an error has
  // nothing to tell, so it is first run as it converts (through the fast
  // path); only the others are run again with the explainer listening.  A
  // numbered file always gets the listener: it warns about end tags of
  // another number in files that convert.
  if (mode == TagKind::kLegacy) {
    const Outcome plain = Translate(path, mode, nullptr);
    if (plain.result == kLegacyAccepted && !plain.error_reported) {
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
