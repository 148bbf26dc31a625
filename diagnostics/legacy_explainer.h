// Explains a run of the legacy translator: follows the blocks, K tags and
// ordinary comments that the token feed opens and closes, as the grammar
// nests them, to name what is open where the parse fails or repairs.
#pragma once

#include <vector>

#include "diagnostics/parse_explainer.h"
#include "prep/legacy_translator.h"

namespace k4t {

class LegacyExplainer : public ParseExplainer {
 public:
  explicit LegacyExplainer(const LegacyTranslator& translator) : translator_(translator) {}

 private:
  enum class Kind { kFile, kBlock, kK, kComment };
  struct Open {
    Kind kind = Kind::kFile;
    Token opener;
    size_t elements = 0;       // of its sequence (an A block: of its body)
    size_t comment_lines = 0;  // an A block's caption, a K tag's lines
  };

  std::string_view ScannerText() const override { return translator_.scanner().text(); }
  void Feed(const Token& token) override;
  std::vector<std::pair<size_t, std::string>> StackNotes() override;

  void FeedEnd(const Token& token);
  void FeedCommentLine(const Token& token);
  void FeedOutsideComment(const Token& token);
  // The comment on top ends by a tag that cannot end it: repaired, then the
  // token is looked at again outside the comment.
  void RepairComment(const Token& token);
  std::string Found(const Token& token) const;
  std::string_view OpenerText(const Open& open) const { return TagText(open.opener); }
  size_t OpenerLine(const Open& open) const { return LineOf(TagStart(open.opener)); }

  const LegacyTranslator& translator_;
  std::vector<Open> open_{Open{}};
};

}  // namespace k4t
