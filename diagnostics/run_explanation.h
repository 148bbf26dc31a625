// What `k4t check` would say of a run that someone else makes (a
// conversion with --explain): an explainer for that run's translator,
// attached to the run's options, so the input is read once, by the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lr/token_observer.h"
#include "numbered/numbered_translator.h"
#include "diagnostics/diagnostic.h"
#include "diagnostics/parse_explainer.h"
#include "legacy/legacy_translator.h"

namespace k4t {

class RunExplanation {
 public:
  // `asker`: who the diagnostics are for (see messages::Asker).
  explicit RunExplanation(const LegacyTranslator& translator, Asker asker = Asker::kCheck);
  explicit RunExplanation(const NumberedTranslator& translator, Asker asker = Asker::kCheck);

  // The listener for the run's options.
  TokenObserver* observer() { return explainer_.get(); }
  // Whether a run was heard to its end (false: it never started, e.g. its
  // input could not be opened).
  bool heard() const { return explainer_->heard_end(); }
  // The result of the run heard (the translator's), -1 before its end.
  int result() const { return explainer_->run_result(); }
  // The run's diagnostics; a run that could not read its input gets one
  // that names `why`.
  std::vector<Diagnostic> Diagnostics(const std::string& why) const;

 private:
  std::unique_ptr<ParseExplainer> explainer_;
};

// A listener that costs a run next to nothing: it hears no token, only
// what the rules close, the errors and the run's end, and notes whether the
// run gives its diagnostics anything to say (it failed, an error was
// reported or repaired, an end tag's number differs from its block's, or
// no block of the mode was closed while "/*~" stands in the text), so that
// an input that can be read again is explained by a second run only then.
class RunWatch final : public TokenObserver {
 public:
  explicit RunWatch(const LegacyTranslator& translator);
  explicit RunWatch(const NumberedTranslator& translator);

  void OnToken(int code, size_t start, size_t end) override;
  void OnError(std::string_view message) override;
  void OnClosed(int opener, size_t opener_at, size_t closer_at) override;
  void OnRunEnd(int result, bool ended_at_ctrl_z) override;

  // Whether a run was heard to its end, and its result.
  bool heard() const { return heard_end_; }
  int result() const { return result_; }
  // Whether the diagnostics of the run may say something.
  bool noteworthy() const { return noteworthy_; }

 private:
  const LegacyTranslator* legacy_ = nullptr;
  const NumberedTranslator* numbered_ = nullptr;
  bool tagged_ = false;  // a rule closed a block (or comment) of the mode
  bool noteworthy_ = false;
  bool heard_end_ = false;
  int result_ = -1;
};

// The diagnostic of an input that could not be read: about the file, no
// place.  `why` may be a whole text that names the file ("cannot open input
// file in F: reason"): the diagnostic names the file already, so it keeps
// the reason alone.
Diagnostic CannotReadDiagnostic(const std::string& why);

}  // namespace k4t
