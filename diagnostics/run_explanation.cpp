#include "diagnostics/run_explanation.h"

#include "lr/translation.h"
#include "diagnostics/legacy_explainer.h"
#include "diagnostics/messages.h"
#include "diagnostics/numbered_explainer.h"

namespace k4t {

RunExplanation::RunExplanation(const LegacyTranslator& translator)
    : explainer_(std::make_unique<LegacyExplainer>(translator)) {}

RunExplanation::RunExplanation(const NumberedTranslator& translator)
    : explainer_(std::make_unique<NumberedExplainer>(translator)) {}

std::vector<Diagnostic> RunExplanation::Diagnostics(const std::string& why) const {
  if (explainer_->run_result() == kInputError) return {CannotReadDiagnostic(why)};
  return explainer_->diagnostics();
}

Diagnostic CannotReadDiagnostic(const std::string& why) { return Diagnostic(messages::CannotRead(why), {}); }

}  // namespace k4t
