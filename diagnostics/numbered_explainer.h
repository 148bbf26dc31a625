// Explains a run of the numbered-tag translator: follows the blocks that the
// begin and end tags open and close, and the items of each open list, to
// name what is open where the parse fails.
#pragma once

#include <vector>

#include "convert/numbered_translator.h"
#include "diagnostics/parse_explainer.h"

namespace k4t {

// True if an end tag carries the number of the begin tag it closes (leading
// zeros aside); the grammar itself does not compare them.
bool SameBlockNumber(std::string_view begin_tag, std::string_view end_tag);

class NumberedExplainer : public ParseExplainer {
 public:
  explicit NumberedExplainer(const NumberedTranslator& translator) : translator_(translator) {}

 private:
  struct Open {
    Token opener;          // none for the file's top level
    size_t items = 0;      // of its list; a text run counts once it starts
    size_t run_start = 0;  // the current text run, if run_length > 0
    size_t run_length = 0;
  };

  std::string_view ScannerText() const override { return translator_.scanner().text(); }
  TagKind Mode() const override { return TagKind::kNumbered; }
  bool NothingTagged() const override { return !tagged_; }
  void Feed(const Token& token) override;
  std::vector<std::pair<size_t, std::string>> StackNotes() override;
  void FeedEnd(const Token& token);

  const NumberedTranslator& translator_;
  std::vector<Open> open_{Open{}};
  bool tagged_ = false;  // a begin or end tag was read
};

}  // namespace k4t
