// Explains a run of the numbered-tag translator: words what the parse found
// (the open blocks on its stack where it failed, the blocks its rules
// closed) in the terms of the numbered tags.
#pragma once

#include <vector>

#include "numbered/numbered_translator.h"
#include "diagnostics/parse_explainer.h"

namespace k4t {

// True if an end tag carries the number of the begin tag it closes (leading
// zeros aside); the grammar itself does not compare them.
bool SameBlockNumber(std::string_view begin_tag, std::string_view end_tag);
// Whether a token of `code` is a begin or end tag.
bool IsNumberedTagToken(int code);

class NumberedExplainer : public ParseExplainer {
 public:
  explicit NumberedExplainer(const NumberedTranslator& translator) : translator_(translator) {}

 private:
  std::string_view ScannerText() const override { return translator_.scanner().text(); }
  TagKind Mode() const override { return TagKind::kNumbered; }
  bool NothingTagged() const override { return !tagged_; }
  bool Keeps(int code) const override;
  void Read(const Token& token) override;
  void Closed(int opener, size_t opener_at, size_t closer_at) override;
  std::optional<Pending> Failure(const Stack& stack) override;
  std::vector<std::pair<size_t, std::string>> StackNotes(const Stack& stack) override;

  const NumberedTranslator& translator_;
  bool tagged_ = false;  // a begin or end tag was read
};

}  // namespace k4t
