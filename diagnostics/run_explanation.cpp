#include "diagnostics/run_explanation.h"

#include "base/error_texts.h"
#include "lr/translation.h"
#include "diagnostics/legacy_explainer.h"
#include "diagnostics/messages.h"
#include "diagnostics/numbered_explainer.h"

namespace k4t {
namespace {

// The reason of a file failure's whole text ("cannot open input file in F:
// reason", "read error in F: reason"); any other text as it is.
std::string ReasonOf(const std::string& why) {
  const std::string starts[] = {texts::CannotOpenInput("", ""), texts::ReadError("", "")};
  for (std::string start : starts) {
    start.resize(start.size() - 2);  // without the ": " after the (empty) file
    const size_t colon = why.rfind(": ");
    if (why.compare(0, start.size(), start) == 0 && colon != std::string::npos && colon >= start.size())
      return why.substr(colon + 2);
  }
  return why;
}

// The tag that starts at `at` in `text`, up to its line's end.
std::string_view TagAt(std::string_view text, size_t at) {
  if (at >= text.size()) return {};
  const std::string_view rest = text.substr(at);
  return rest.substr(0, rest.find('\n'));
}

}  // namespace

RunExplanation::RunExplanation(const LegacyTranslator& translator, Asker asker)
    : explainer_(std::make_unique<LegacyExplainer>(translator)) {
  explainer_->SetAsker(asker);
}

RunExplanation::RunExplanation(const NumberedTranslator& translator, Asker asker)
    : explainer_(std::make_unique<NumberedExplainer>(translator)) {
  explainer_->SetAsker(asker);
}

std::vector<Diagnostic> RunExplanation::Diagnostics(const std::string& why) const {
  // A run that could not read its input left the explainer with no diagnostics, so the one built
  // from `why` takes their place.
  if (explainer_->run_result() == kInputError) return {CannotReadDiagnostic(why)};
  return explainer_->diagnostics();
}

// A call for every token would cost a small file a few per cent.
RunWatch::RunWatch(const LegacyTranslator& translator) : TokenObserver(false), legacy_(&translator) {}
RunWatch::RunWatch(const NumberedTranslator& translator) : TokenObserver(false), numbered_(&translator) {}

void RunWatch::OnToken(int, size_t, size_t) {}

void RunWatch::OnError(std::string_view) { noteworthy_ = true; }

void RunWatch::OnClosed(int, size_t opener_at, size_t closer_at) {
  tagged_ = true;  // a block or comment of the mode was closed
  // A repair, or (numbered tags) an end tag whose number is another.
  if (closer_at == kNoCloser) {
    noteworthy_ = true;
  } else if (numbered_ && !noteworthy_) {
    const std::string_view text = numbered_->scanner().text();
    if (!SameBlockNumber(TagAt(text, opener_at), TagAt(text, closer_at))) noteworthy_ = true;
  }
}

void RunWatch::OnRunEnd(int result, bool) {
  heard_end_ = true;
  result_ = result;
  if (result != kAccepted) noteworthy_ = true;
  // No block was closed: the other mode's tags may stand in the text.  The
  // language tag is a legacy tag wherever it stands, so in a legacy run it
  // is never one of them (and every legacy file holds one).
  if (!tagged_ && !noteworthy_) {
    const std::string_view text = legacy_ ? legacy_->scanner().text() : numbered_->scanner().text();
    for (size_t at = text.find("/*~"); at != std::string_view::npos && !noteworthy_; at = text.find("/*~", at + 3))
      noteworthy_ = !legacy_ || text.compare(at + 3, kLanguageTagBody.size(), kLanguageTagBody) != 0;
  }
}

Diagnostic CannotReadDiagnostic(const std::string& why) {
  return Diagnostic(messages::CannotRead(ReasonOf(why)), {});
}

}  // namespace k4t
