// The SARIF log of a check run, held to what SARIF 2.1.0 requires of each
// object it holds: sarifLog (version "2.1.0", runs), run (tool), tool
// (driver), toolComponent (name), reportingDescriptor (id), result (message
// with text; ruleId and ruleIndex naming one rule; level one of the four),
// location / physicalLocation (artifactLocation with a uri), region
// (startLine, startColumn integers >= 1).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iterator>
#include <string>

#include "diagnostics/file_checker.h"
#include "diagnostics/messages.h"
#include "diagnostics/sarif_report.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using Json = nlohmann::json;

// The document `text` is, or a discarded value if it is no JSON.
Json Parse(const std::string& text) { return Json::parse(text, nullptr, false); }

bool IsPositiveInteger(const Json& v) { return v.is_number_integer() && v.get<long long>() >= 1; }

void ExpectMessage(const Json& message) {
  ASSERT_TRUE(message.is_object());
  ASSERT_TRUE(message.contains("text"));
  EXPECT_TRUE(message.at("text").is_string());
  EXPECT_FALSE(message.at("text").get<std::string>().empty());
}

// A physicalLocation; returns its region's (line, column), (0, 0) if none.
std::pair<double, double> ExpectPhysicalLocation(const Json& location) {
  const Json& physical = location.at("physicalLocation");
  EXPECT_TRUE(physical.is_object());
  EXPECT_TRUE(physical.at("artifactLocation").at("uri").is_string());
  if (!physical.contains("region")) return {0, 0};
  const Json& region = physical.at("region");
  EXPECT_TRUE(IsPositiveInteger(region.at("startLine")));
  EXPECT_TRUE(IsPositiveInteger(region.at("startColumn")));
  return {region.at("startLine").get<double>(), region.at("startColumn").get<double>()};
}

TEST(SarifReport, HoldsWhatTheStandardRequires) {
  testing::ScratchDir dir;
  const std::string header =
      "/*~XSF_LANGUAGE: C/C++*/\nint padding_so_that_the_file_type_test_reads_fifty_characters;\n";
  const std::string broken = dir.File("b r.k4t");
  testing::WriteBytes(broken, header + "/*~A*/\n\xC3\xA4=1;\n/*~E*/ \n");
  const std::string repaired = dir.File("repaired.k4t");
  testing::WriteBytes(repaired, header + "/* open\n");
  const std::string good = dir.File("good.k4t");
  testing::WriteBytes(good, header + "/*~A*/\nx;\n/*~E*/\n");
  FileChecker checker;
  std::vector<FileCheck> checks = {checker.Check(broken, TagKind::kLegacy), checker.Check(repaired, TagKind::kLegacy),
                                   checker.Check(good, TagKind::kLegacy), checker.Check(dir.File("none"), TagKind::kLegacy)};
  const std::string sarif = FormatSarif(checks, "7.5.2");

  const Json log = Parse(sarif);
  ASSERT_FALSE(log.is_discarded()) << sarif;
  EXPECT_EQ(log.at("version"), "2.1.0");
  ASSERT_EQ(log.at("runs").size(), 1u);
  const Json& run = log.at("runs").at(0);
  const Json& driver = run.at("tool").at("driver");
  EXPECT_EQ(driver.at("name"), "k4t");
  EXPECT_EQ(driver.at("version"), "7.5.2");
  const Json& rules = driver.at("rules");
  ASSERT_FALSE(rules.empty());
  for (const Json& rule : rules) {
    EXPECT_FALSE(rule.at("id").get<std::string>().empty());
    ExpectMessage(rule.at("shortDescription"));
  }
  // A rule for each kind: no two rules share an id.
  for (size_t i = 0; i < rules.size(); ++i)
    for (size_t k = i + 1; k < rules.size(); ++k) EXPECT_NE(rules[i].at("id"), rules[k].at("id"));

  const Json& results = run.at("results");
  ASSERT_EQ(results.size(), 3u) << sarif;  // the good file has none
  const std::string levels[] = {"none", "note", "warning", "error"};
  for (const Json& result : results) {
    ExpectMessage(result.at("message"));
    const size_t index = result.at("ruleIndex").get<size_t>();
    ASSERT_LT(index, rules.size());
    EXPECT_EQ(result.at("ruleId"), rules[index].at("id"));
    EXPECT_NE(std::find(std::begin(levels), std::end(levels), result.at("level").get<std::string>()),
              std::end(levels));
    ASSERT_EQ(result.at("locations").size(), 1u);
    ExpectPhysicalLocation(result.at("locations").at(0));
    for (const Json& related : result.value("relatedLocations", Json::array())) {
      ExpectPhysicalLocation(related);
      ExpectMessage(related.at("message"));
    }
  }
  // The broken file: the error at the end of its last line, columns in
  // characters (the "ä" is one), a note for the block and for the look-alike.
  EXPECT_EQ(results[0].at("ruleId"), "block-never-closed");
  EXPECT_EQ(ExpectPhysicalLocation(results[0].at("locations").at(0)), std::make_pair(5.0, 8.0));
  ASSERT_EQ(results[0].at("relatedLocations").size(), 2u);
  EXPECT_EQ(ExpectPhysicalLocation(results[0].at("relatedLocations").at(1)), std::make_pair(5.0, 1.0));
  const std::string uri =
      results[0].at("locations").at(0).at("physicalLocation").at("artifactLocation").at("uri").get<std::string>();
  EXPECT_NE(uri.find("b%20r.k4t"), std::string::npos) << uri;
  EXPECT_EQ(results[1].at("level"), "warning");
  EXPECT_EQ(results[1].at("ruleId"), "comment-open-at-end");
  // A file that cannot be read: a location without a region.
  EXPECT_EQ(results[2].at("ruleId"), "cannot-read");
  EXPECT_EQ(ExpectPhysicalLocation(results[2].at("locations").at(0)), std::make_pair(0.0, 0.0));
}

// Each error and warning text is made with its kind, which names its rule,
// whatever the file's text quoted in it says.
TEST(SarifReport, EachMessageHasItsRule) {
  namespace m = messages;
  const std::pair<m::Worded, const char*> cases[] = {
      {m::EndClosesNoBlock("/*~E*/"), "end-closes-no-block"},
      {m::EndClosesEmptyBlock("/*~E*/", "/*~A*/", 3), "empty-block"},
      {m::NeverClosed("/*~A*/", 3), "block-never-closed"},
      {m::NoText(), "nothing-to-translate"},
      {m::CommentOpenAtEnd(), "comment-open-at-end"},
      {m::CommentEndedByTag("/*~E*/", 2), "comment-ended-by-tag"},
      {m::NotInComment("\"/*~E*/\"", 2), "tag-inside-comment"},
      {m::DirectlyAfterCommentOpen("\"/*~E*/\""), "empty-comment"},
      {m::CloseEndsNoComment(), "close-ends-no-comment"},
      {m::CloseInsideBlock(2, "/*~A*/", 3), "close-inside-block"},
      {m::KNeedsCommentLine("/*~K*/", 2, m::EndOfFile()), "k-needs-comment-line"},
      {m::MisplacedCommentLine("/*~+:is never closed*/"), "misplaced-comment-line"},
      {m::OtherNumber("/*~E:A2*/", "/*~A:1*/", 3), "end-number-differs"},
      {m::DoesNotFit(m::Tag("/*~+:closes no open block*/")), "does-not-fit"},
      {m::RepairedHere(), "repaired"},
      {m::StackFull(), "stack-overflow"},
      {m::NotK4TFile(), "not-k4t-file"},
      {m::NotK4TFileShort(3, true), "not-k4t-file"},
      {m::NotK4TFileNul(), "not-k4t-file"},
      {m::OnlyOtherModeTags(true), "tags-of-the-other-mode"},
      {m::OnlyOtherModeTags(false), "tags-of-the-other-mode"},
      {m::CannotRead("Is a directory"), "cannot-read"},
  };
  for (const auto& [message, id] : cases) {
    EXPECT_STREQ(m::KindOf(message.id).rule.id, id) << message.text;
    EXPECT_STREQ(m::Rules()[m::RuleIndex(message.id)].id, id) << message.text;
  }
}

// A result's rule is its diagnostic's kind, not a guess from its words: a
// quote inside a quoted tag, or a reason that holds another kind's words,
// leaves it alone.
TEST(SarifReport, TheRuleIsTheKindWhateverTheTextHolds) {
  testing::ScratchDir dir;
  const std::string quoted = dir.File("quoted.k4t");
  testing::WriteBytes(quoted,
                      "/*~XSF_LANGUAGE: C/C++*/\nint padding_so_that_the_file_type_test_reads_fifty_characters;\n"
                      "x;\n/*~+:say \"hi*/\n");
  FileChecker checker;
  const std::vector<FileCheck> checks = {checker.Check(quoted, TagKind::kLegacy),
                                         checker.Check(dir.File("gone is never closed.k4t"), TagKind::kLegacy)};
  const Json log = Parse(FormatSarif(checks, "0"));
  ASSERT_FALSE(log.is_discarded());
  const Json& run = log.at("runs").at(0);
  const Json& results = run.at("results");
  ASSERT_EQ(results.size(), 2u);
  const char* const expected[] = {"misplaced-comment-line", "cannot-read"};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(results[i].at("ruleId"), expected[i]) << results[i].at("message").at("text");
    const size_t index = results[i].at("ruleIndex").get<size_t>();
    ASSERT_LT(index, run.at("tool").at("driver").at("rules").size());
    EXPECT_EQ(run.at("tool").at("driver").at("rules").at(index).at("id"), expected[i]);
  }
}

// On POSIX a backslash and a colon are part of a name: "a\\b.k4t" is not
// "a/b.k4t", and "x:y.k4t" is no URI of the scheme "x".  Only Windows takes
// the backslash for a separator and "C:" for a drive.
TEST(SarifReport, PathsAreUriReferencesByTheSystemsRules) {
  const struct {
    const char* path;
    const char* posix;
    const char* windows;
  } cases[] = {
      {"src/a b.k4t", "src/a%20b.k4t", "src/a%20b.k4t"},
      {"Z\xC3\xA4hler.k4t", "Z%C3%A4hler.k4t", "Z%C3%A4hler.k4t"},
      {"<stdin>", "%3Cstdin%3E", "%3Cstdin%3E"},
      {"a\\b.k4t", "a%5Cb.k4t", "a/b.k4t"},
      {"sub\\a.k4t", "sub%5Ca.k4t", "sub/a.k4t"},
      {"x:y.k4t", "x%3Ay.k4t", "file:///x:y.k4t"},
      {"C:\\Ziel\\a.k4t", "C%3A%5CZiel%5Ca.k4t", "file:///C:/Ziel/a.k4t"},
      {"d/x:y.k4t", "d/x%3Ay.k4t", "d/x%3Ay.k4t"},
      {"/abs/x%y.k4t", "file:///abs/x%25y.k4t", "/abs/x%25y.k4t"},
      {"/tmp/a\\b c.k4t", "file:///tmp/a%5Cb%20c.k4t", "/tmp/a/b%20c.k4t"},
      {"/x:y/\xC2\x9B?#.k4t", "file:///x%3Ay/%C2%9B%3F%23.k4t", "/x%3Ay/%C2%9B%3F%23.k4t"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathUri(c.path, PathSyntax::kPosix), c.posix) << c.path;
    EXPECT_EQ(PathUri(c.path, PathSyntax::kWindows), c.windows) << c.path;
    EXPECT_EQ(PathUri(c.path), kSystemPathSyntax == PathSyntax::kWindows ? c.windows : c.posix) << c.path;
  }
#ifdef _WIN32
  EXPECT_EQ(kSystemPathSyntax, PathSyntax::kWindows);
#else
  EXPECT_EQ(kSystemPathSyntax, PathSyntax::kPosix);
#endif
}

}  // namespace
}  // namespace k4t
