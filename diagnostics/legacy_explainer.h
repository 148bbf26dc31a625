// Explains a run of the legacy translator: follows the blocks, K tags and
// ordinary comments that the token feed opens and closes, as the grammar
// nests them, and the grammar's error recovery (a comment ended where its
// text cannot go on, a recovery count of 3), to name what is open where the
// parse fails or repairs.
#pragma once

#include <string>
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
  TagKind Mode() const override { return TagKind::kLegacy; }
  bool NothingTagged() const override { return !tagged_; }
  void Feed(const Token& token) override;
  std::vector<std::pair<size_t, std::string>> StackNotes() override;

  // Each returns whether the token was shifted (false: it ended the parse
  // or the recovery discarded it).
  bool Take(const Token& token);
  bool TakeInComment(const Token& token);
  bool TakeOutsideComment(const Token& token);
  bool TakeCommentLine(const Token& token);
  bool TakeEnd(const Token& token);
  // The grammar's answer to a token that the innermost structure cannot
  // take: a comment with text is ended there (and the token looked at again,
  // or discarded right after an earlier repair); anything else ends the
  // parse with `error`.
  bool Error(const Token& token, Pending error);
  // Error with `why`, or, when the token has just ended a comment, the
  // reason that it cannot stand inside it.
  bool Reject(const Token& token, std::string why);

  std::string Found(const Token& token) const;
  std::string_view OpenerText(const Open& open) const { return TagText(open.opener); }
  size_t OpenerAt(const Open& open) const { return TagStart(open.opener); }
  size_t OpenerLine(const Open& open) const { return LineOf(OpenerAt(open)); }

  const LegacyTranslator& translator_;
  std::vector<Open> open_{Open{}};
  int recovery_ = 0;  // the grammar's recovery count: 3 after an error, -1 per shift
  // The comment that the current token has just ended by a repair, if any.
  bool tagged_ = false;  // a tag was read
  bool repaired_ = false;
  size_t repaired_at_ = 0;
};

}  // namespace k4t
