// The table of diagnostic kinds: every kind has its row, kinds share a rule
// only where they differ in wording or severity alone, the wordings take
// their arguments as given, and every report reads a diagnostic's severity
// from its kind.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "diagnostics/messages.h"
#include "diagnostics/report_format.h"
#include "diagnostics/sarif_report.h"

namespace k4t {
namespace {

namespace m = messages;
using Id = DiagnosticId;

std::vector<Id> AllKinds() {
  std::vector<Id> all;
  for (size_t k = 0; k < static_cast<size_t>(Id::kCount); ++k) all.push_back(static_cast<Id>(k));
  return all;
}

TEST(DiagnosticKinds, EveryKindHasItsSeverityWordingAndRule) {
  for (const Id id : AllKinds()) {
    SCOPED_TRACE(static_cast<int>(id));
    const m::DiagnosticKind& kind = m::KindOf(id);
    EXPECT_EQ(kind.id, id);
    EXPECT_TRUE(kind.severity == Severity::kError || kind.severity == Severity::kWarning);
    ASSERT_NE(kind.format, nullptr);
    EXPECT_NE(std::string(kind.format), "");
    ASSERT_NE(kind.rule.id, nullptr);
    ASSERT_NE(kind.rule.description, nullptr);
    EXPECT_NE(std::string(kind.rule.id), "");
    EXPECT_NE(std::string(kind.rule.description), "");
    // The log's rule for the kind is the kind's own.
    ASSERT_LT(m::RuleIndex(id), m::Rules().size());
    const m::Rule& listed = m::Rules()[m::RuleIndex(id)];
    EXPECT_STREQ(listed.id, kind.rule.id);
    EXPECT_STREQ(listed.description, kind.rule.description);
  }
}

// Kinds that say one thing in other words, or at another severity, are one
// rule; no other two kinds are.
TEST(DiagnosticKinds, KindsShareARuleOnlyWhereIntended) {
  const std::vector<std::set<Id>> sharing = {
      {Id::kCommentOpenAtEnd, Id::kCommentOpenAtEndUnrepaired},
      {Id::kNotK4TFile, Id::kNotK4TFileShort, Id::kNotK4TFileCtrlZ, Id::kNotK4TFileNul},
      {Id::kOnlyLegacyTags, Id::kOnlyNumberedTags},
  };
  const auto share = [&](Id a, Id b) {
    return std::any_of(sharing.begin(), sharing.end(),
                       [&](const std::set<Id>& group) { return group.count(a) && group.count(b); });
  };
  const std::vector<Id> all = AllKinds();
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t k = i + 1; k < all.size(); ++k) {
      SCOPED_TRACE(std::to_string(i) + " and " + std::to_string(k));
      EXPECT_EQ(std::string(m::KindOf(all[i]).rule.id) == m::KindOf(all[k]).rule.id, share(all[i], all[k]));
      EXPECT_EQ(m::RuleIndex(all[i]) == m::RuleIndex(all[k]), share(all[i], all[k]));
    }
  }
  // Each rule is listed once, and each is some kind's.
  std::set<std::string> ids;
  for (const m::Rule& rule : m::Rules()) EXPECT_TRUE(ids.insert(rule.id).second) << rule.id;
  for (size_t r = 0; r < m::Rules().size(); ++r)
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](Id id) { return m::RuleIndex(id) == r; }))
        << m::Rules()[r].id;
}

// Warnings are what the translator repaired and what the other mode's tags
// mean; everything else fails the file.
TEST(DiagnosticKinds, RepairsAndModeNoticesAreTheWarnings) {
  const std::set<Id> warnings = {Id::kCommentOpenAtEnd, Id::kCommentEndedByTag, Id::kEndNumberDiffers,
                                 Id::kRepaired,         Id::kOnlyLegacyTags,    Id::kOnlyNumberedTags};
  for (const Id id : AllKinds())
    EXPECT_EQ(m::KindOf(id).severity, warnings.count(id) ? Severity::kWarning : Severity::kError)
        << static_cast<int>(id);
}

// Each function words its own kind; its arguments go where the wording
// says, in full, and what they hold is not read as a placeholder.
TEST(DiagnosticKinds, WordingsTakeTheirArgumentsAsGiven) {
  const struct {
    m::Worded made;
    Id id;
    std::string text;
  } cases[] = {
      {m::EndClosesNoBlock("/*~E%1*/"), Id::kEndClosesNoBlock, "end tag \"/*~E%1*/\" closes no open block"},
      {m::EndClosesEmptyBlock("/*~E*/", "/*~A%2*/", 3), Id::kEmptyBlock,
       "end tag \"/*~E*/\" closes the block opened by \"/*~A%2*/\" at line 3, which is empty (a block needs some "
       "text)"},
      {m::CloseInsideBlock(12, "/*~I*/", 345678), Id::kCloseInsideBlock,
       "\"*/\" cannot end the comment opened at line 12 while the block opened by \"/*~I*/\" at line 345678 is open"},
      {m::KNeedsCommentLine("/*~K*/", 2, m::EndOfFile()), Id::kKNeedsCommentLine,
       "\"/*~K*/\" at line 2 must be followed by a comment line \"/*~+:...*/\", not by the end of the file"},
      {m::NotInComment(m::CommentLine("/*~+:100%3*/"), 7), Id::kTagInsideComment,
       "comment line \"/*~+:100%3*/\" cannot stand inside the ordinary comment opened at line 7"},
      {m::DoesNotFit(m::Text('\n')), Id::kDoesNotFit, "a line break does not fit here"},
      {m::NotK4TFileShort(1, false), Id::kNotK4TFileShort,
       "not a K4T file (it holds only 1 character; the test reads the first 50 characters)"},
      {m::NotK4TFileShort(29998, true), Id::kNotK4TFileCtrlZ,
       "not a K4T file (its text ends at a Ctrl-Z after 29,998 characters; the test reads the first 50 characters)"},
      {m::OnlyOtherModeTags(true), Id::kOnlyLegacyTags,
       "no numbered tag in the file: its tags stay text (check it without --numbered-tags)"},
      {m::OnlyOtherModeTags(false), Id::kOnlyNumberedTags,
       "no tag in the file: its numbered tags stay text (check it with --numbered-tags)"},
      {m::CommentOpenAtEndUnrepaired(), Id::kCommentOpenAtEndUnrepaired,
       "comment opened here is still open at the end of the file"},
      {m::CannotRead("Is a directory"), Id::kCannotRead, "cannot read the file: Is a directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.made.id, c.id) << c.text;
    EXPECT_EQ(c.made.text, c.text);
  }
  // The note beside an open comment says what the warning says.
  EXPECT_EQ(m::CommentStillOpen(), m::CommentOpenAtEnd().text);
}

// --werror counts a warning as an error: every form of the report says
// "error" for it, and the kind's own severity stays for the others.
TEST(DiagnosticKinds, ReportsTakeTheSeverityFromTheKind) {
  FileCheck check;
  check.path = "a.k4t";
  check.diagnostics.emplace_back(m::RepairedHere(), Place{2, 1, "x", true});
  check.diagnostics.emplace_back(m::CommentOpenAtEnd(), Place{3, 1, "/* y", true});
  check.diagnostics.emplace_back(m::NoText(), Place{1, 1, {}, false});
  check.diagnostics[1].as_error = true;
  const std::string levels[] = {"warning", "error", "error"};

  const std::string text = FormatText(check.path, check.diagnostics);
  EXPECT_NE(text.find("a.k4t:2:1: warning: the translator repaired"), std::string::npos) << text;
  EXPECT_NE(text.find("a.k4t:3:1: error: comment opened here"), std::string::npos) << text;
  EXPECT_NE(text.find("a.k4t:1:1: error: nothing to translate"), std::string::npos) << text;

  const nlohmann::json json = nlohmann::json::parse(FormatJson(check), nullptr, false);
  const nlohmann::json sarif = nlohmann::json::parse(FormatSarif({check}, "0"), nullptr, false);
  ASSERT_FALSE(json.is_discarded());
  ASSERT_FALSE(sarif.is_discarded());
  const nlohmann::json& results = sarif.at("runs").at(0).at("results");
  ASSERT_EQ(json.at("diagnostics").size(), 3u);
  ASSERT_EQ(results.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(json.at("diagnostics").at(i).at("severity"), levels[i]) << i;
    EXPECT_EQ(results.at(i).at("level"), levels[i]) << i;
  }
  // Counting it as an error does not make it another kind.
  EXPECT_EQ(results.at(1).at("ruleId"), "comment-open-at-end");
}

}  // namespace
}  // namespace k4t
