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
  explicit RunExplanation(const LegacyTranslator& translator);
  explicit RunExplanation(const NumberedTranslator& translator);

  // The listener for the run's options.
  TokenObserver* observer() { return explainer_.get(); }
  // Whether a run was heard to its end (false: it never started, e.g. its
  // input could not be opened).
  bool heard() const { return explainer_->heard_end(); }
  // The run's diagnostics; a run that could not read its input gets one
  // that names `why`.
  std::vector<Diagnostic> Diagnostics(const std::string& why) const;

 private:
  std::unique_ptr<ParseExplainer> explainer_;
};

// The diagnostic of an input that could not be read: about the file, no place.
Diagnostic CannotReadDiagnostic(const std::string& why);

}  // namespace k4t
