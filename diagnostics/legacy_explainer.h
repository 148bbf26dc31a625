// Explains a run of the legacy translator: words what the parse found (the
// blocks, K tags and ordinary comments open on its stack where it failed,
// the comments its error rule ended) in the terms of the legacy tags.
#pragma once

#include <string>
#include <vector>

#include "diagnostics/parse_explainer.h"
#include "legacy/legacy_translator.h"

namespace k4t {

// Whether a token of `code` is a tag that does something (not text, not a
// comment mark, not the end of the input).
bool IsLegacyTagToken(int code);

class LegacyExplainer : public ParseExplainer {
 public:
  explicit LegacyExplainer(const LegacyTranslator& translator) : translator_(translator) {}

 private:
  std::string_view ScannerText() const override { return translator_.scanner().text(); }
  TagKind Mode() const override { return TagKind::kLegacy; }
  bool NothingTagged() const override { return !tagged_; }
  bool Keeps(int code) const override;
  void Read(const Token& token) override;
  void Closed(int opener, size_t opener_at, size_t closer_at) override;
  std::optional<Pending> Failure(const Stack& stack) override;
  std::vector<std::pair<size_t, std::string>> StackNotes(const Stack& stack) override;

  // The wording for the last token, where it cannot stand: `why`, or, when
  // it has just ended a comment by a repair, that it cannot stand in it.
  Pending Reject(messages::Worded why) const;
  // The last token has just ended a comment by a repair.
  bool Repaired() const { return repaired_token_ == tokens_read() && repaired_token_ != 0; }
  std::string Found(const Token& token) const;
  std::string_view OpenerText(size_t at) const { return TagText(Opener(at)); }
  size_t OpenerAt(size_t at) const { return TagStart(Opener(at)); }
  size_t OpenerLine(size_t at) const { return LineOf(OpenerAt(at)); }

  const LegacyTranslator& translator_;
  bool tagged_ = false;  // a tag was read
  // The last repair: the token at which it was made (its number) and the
  // comment it ended.
  size_t repaired_token_ = 0;
  size_t repaired_at_ = 0;
};

}  // namespace k4t
