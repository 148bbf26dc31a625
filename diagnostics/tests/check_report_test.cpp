// What `k4t check` reports for broken files of both kinds: each case is a
// file and its exact report in both forms.  The place comes from the
// translator's own run, the words from the explainers.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "io/scanner_input.h"
#include "io/text_stream.h"
#include "diagnostics/file_checker.h"
#include "diagnostics/report_format.h"
#include "tests/support/cases.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

constexpr TagKind kLegacy = TagKind::kLegacy;
constexpr TagKind kNumbered = TagKind::kNumbered;

// The input is the shared case `name` of the mode's kind (tests/cases/).
struct ReportCase {
  // Names the shared case file and labels the failure trace. For a case with its own `input` it is
  // a label only, so it may hold spaces and punctuation.
  const char* name;
  // Part of the lookup as well: "unclosed_block" stands in the table once for each mode and means
  // two different files.
  TagKind mode;
  // The whole text report, compared byte for byte: for each diagnostic its headline, the source
  // line and the caret, then the same three lines for each of its notes.
  std::string text;  // "FILE" stands for the path
  // The whole JSON line with its line feed. "FILE" stands for the path here too, but the path is
  // put in with its backslashes doubled.
  std::string json;
  // The bytes of a case made here (control characters shown in excerpts);
  // empty: the shared case of that name.
  std::string input = {};
};

// Own bytes win over a shared case. An empty `input` means "look it up", so an empty file can be
// tested only as a shared case.
const std::string& Input(const ReportCase& c) {
  if (!c.input.empty()) return c.input;
  return testing::CaseBytes(c.mode == kLegacy ? testing::CaseKind::kLegacy : testing::CaseKind::kNumbered, c.name);
}

// Replaces every "FILE", as a report names the path again for each note. The search starts at the
// front after each replacement, so `path` itself must not contain "FILE", and a case's expected
// text may use the word for nothing else.
std::string WithPath(std::string report, const std::string& path) {
  for (size_t at; (at = report.find("FILE")) != std::string::npos;) report.replace(at, 4, path);
  return report;
}

// The path as a JSON string holds it (Windows paths have backslashes).
std::string JsonPath(const std::string& path) {
  std::string out;
  // Only the backslash is escaped, C:\t becoming C:\\t. That does for the scratch paths used here;
  // a path with a quote or a control character in it would need more than this.
  for (char c : path) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

// The translators read in chunks and the explainers name places while the
// text still grows: every report is the same whatever the chunk size.
void ExpectReports(const std::vector<ReportCase>& cases) {
  testing::ScratchDir dir;
  // One checker serves all cases, both modes and each chunk size, so anything it kept from one
  // file would show up in the report of the next.
  FileChecker checker;
  // Each case runs three times. The ordinary size comes first; 1 and 7 make the scanner start with
  // a tiny piece, so that places are asked for while most of the text is still to come.
  for (const size_t first_chunk : {size_t{0}, size_t{1}, size_t{7}}) {
    SetScannerFirstChunk(first_chunk);  // 0: the ordinary size
    for (const ReportCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", first chunk " + std::to_string(first_chunk));
      // Every case overwrites the same file, so the path is the same throughout and only the bytes
      // differ.
      const std::string path = dir.File("case.k4t");
      testing::WriteBytes(path, Input(c));
      const FileCheck check = checker.Check(path, c.mode);
      // The colour argument is left at its default, false, so the expected texts hold no escape
      // sequences.
      EXPECT_EQ(FormatText(path, check.diagnostics), WithPath(c.text, path));
      EXPECT_EQ(FormatJson(check), WithPath(c.json, JsonPath(path)));
      // An input that is open already (standard input) reads as its file.
      TextReader in;
      in.OpenBytes(Input(c));
      // The second check gets the path only to name the input; the bytes come from the reader
      // opened above. Comparing the two JSON forms covers the result, the places, the messages and
      // the notes.
      EXPECT_EQ(FormatJson(checker.Check(path, in, c.mode)), FormatJson(check));
    }
  }
  // The chunk size is set outside the checker and outlives this function, so without the reset the
  // tests that run later would start with chunks of 7. The checks above are EXPECT, not ASSERT, so
  // a mismatch does not return before this line.
  SetScannerFirstChunk(0);
}

TEST(CheckReport, BrokenFilesOfBothKinds) {
  // The legacy files pass the file-type test: the language tag, and most of
  // them a long second line.
  ExpectReports({
    {"unclosed_block", kLegacy,
     "FILE:4:3: error: block opened by \"/*~A*/\" at line 3 is never closed\n"
     "x;\n"
     "  ^\n"
     "FILE:3:1: note: block opened here\n"
     "/*~A*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":4,\"column\":3,\"message\":\"block opened by \\\"/*~A*/\\\" at line 3 is never closed\",\"notes\":[{\"line\":3,\"column\":1,\"message\":\"block opened here\"}]}]}\n"},
    {"stray_end_tag", kLegacy,
     "FILE:4:1: error: end tag \"/*~E*/\" closes no open block\n"
     "/*~E*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":4,\"column\":1,\"message\":\"end tag \\\"/*~E*/\\\" closes no open block\",\"notes\":[]}]}\n"},
    // CR LF line ends.
    {"stray_end_tag_crlf", kLegacy,
     "FILE:4:3: error: end tag \"/*~E*/\" closes no open block\n"
     "  /*~E*/\n"
     "  ^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":4,\"column\":3,\"message\":\"end tag \\\"/*~E*/\\\" closes no open block\",\"notes\":[]}]}\n"},
    {"empty_captioned_block", kLegacy,
     "FILE:5:1: error: end tag \"/*~E*/\" closes the block opened by \"/*~A*/\" at line 3, which is empty (a block needs some text)\n"
     "/*~E*/\n"
     "^\n"
     "FILE:3:1: note: block opened here\n"
     "/*~A*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":5,\"column\":1,\"message\":\"end tag \\\"/*~E*/\\\" closes the block opened by \\\"/*~A*/\\\" at line 3, which is empty (a block needs some text)\",\"notes\":[{\"line\":3,\"column\":1,\"message\":\"block opened here\"}]}]}\n"},
    {"comment_open_after_code", kLegacy,
     "FILE:3:4: warning: comment opened here is still open at the end of the file\n"
     "x; /* open\n"
     "   ^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"converts\",\"diagnostics\":[{\"severity\":\"warning\",\"line\":3,\"column\":4,\"message\":\"comment opened here is still open at the end of the file\",\"notes\":[]}]}\n"},
    {"comment_open_at_the_end_of_a_block", kLegacy,
     "FILE:4:11: error: block opened by \"/*~A*/\" at line 3 is never closed\n"
     "x; /* open\n"
     "          ^\n"
     "FILE:3:1: note: block opened here\n"
     "/*~A*/\n"
     "^\n"
     "FILE:4:4: note: comment opened here is still open at the end of the file\n"
     "x; /* open\n"
     "   ^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":4,\"column\":11,\"message\":\"block opened by \\\"/*~A*/\\\" at line 3 is never closed\",\"notes\":[{\"line\":3,\"column\":1,\"message\":\"block opened here\"},{\"line\":4,\"column\":4,\"message\":\"comment opened here is still open at the end of the file\"}]}]}\n"},
    {"comment_ended_by_an_end_tag", kLegacy,
     "FILE:5:1: warning: \"/*~E*/\" ends the comment opened at line 4, which has no \"*/\"\n"
     "/*~E*/\n"
     "^\n"
     "FILE:4:5: note: comment opened here\n"
     "\tx; /* note\n"
     "\t   ^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"converts\",\"diagnostics\":[{\"severity\":\"warning\",\"line\":5,\"column\":1,\"message\":\"\\\"/*~E*/\\\" ends the comment opened at line 4, which has no \\\"*/\\\"\",\"notes\":[{\"line\":4,\"column\":5,\"message\":\"comment opened here\"}]}]}\n"},
    {"end_tag_after_a_comment_no_block_open", kLegacy,
     "FILE:4:1: error: end tag \"/*~E*/\" closes no open block\n"
     "/*~E*/\n"
     "^\n"
     "FILE:3:4: note: comment opened here has no \"*/\"\n"
     "x; /* note\n"
     "   ^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":4,\"column\":1,\"message\":\"end tag \\\"/*~E*/\\\" closes no open block\",\"notes\":[{\"line\":3,\"column\":4,\"message\":\"comment opened here has no \\\"*/\\\"\"}]}]}\n"},
    {"tag_inside_an_ordinary_comment", kLegacy,
     "FILE:4:1: error: \"/*~O*/\" cannot stand inside the ordinary comment opened at line 3\n"
     "/*~O*/\n"
     "^\n"
     "FILE:3:1: note: comment opened here\n"
     "/* a\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":4,\"column\":1,\"message\":\"\\\"/*~O*/\\\" cannot stand inside the ordinary comment opened at line 3\",\"notes\":[{\"line\":3,\"column\":1,\"message\":\"comment opened here\"}]}]}\n"},
    {"tag_directly_after_comment_open", kLegacy,
     "FILE:3:5: error: \"/*~-*/\" follows \"/*\" directly: an ordinary comment needs some text\n"
     "x /*/*~-*/\n"
     "    ^\n"
     "FILE:3:3: note: comment opened here\n"
     "x /*/*~-*/\n"
     "  ^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":3,\"column\":5,\"message\":\"\\\"/*~-*/\\\" follows \\\"/*\\\" directly: an ordinary comment needs some text\",\"notes\":[{\"line\":3,\"column\":3,\"message\":\"comment opened here\"}]}]}\n"},
    {"comment_close_with_no_comment_open", kLegacy,
     "FILE:3:7: error: \"*/\" ends no open comment\n"
     "x = a */ b;\n"
     "      ^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":3,\"column\":7,\"message\":\"\\\"*/\\\" ends no open comment\",\"notes\":[]}]}\n"},
    {"comment_close_inside_a_block_inside_a_comment", kLegacy,
     "FILE:5:3: error: \"*/\" cannot end the comment opened at line 3 while the block opened by \"/*~I*/\" at line 4 is open\n"
     "b */\n"
     "  ^\n"
     "FILE:4:1: note: block opened here\n"
     "/*~I*/\n"
     "^\n"
     "FILE:3:1: note: comment opened here\n"
     "/* a\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":5,\"column\":3,\"message\":\"\\\"*/\\\" cannot end the comment opened at line 3 while the block opened by \\\"/*~I*/\\\" at line 4 is open\",\"notes\":[{\"line\":4,\"column\":1,\"message\":\"block opened here\"},{\"line\":3,\"column\":1,\"message\":\"comment opened here\"}]}]}\n"},
    {"k_tag_followed_by_code", kLegacy,
     "FILE:4:1: error: \"/*~K*/\" at line 3 must be followed by a comment line \"/*~+:...*/\", not by text \"x\"\n"
     "x;\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":4,\"column\":1,\"message\":\"\\\"/*~K*/\\\" at line 3 must be followed by a comment line \\\"/*~+:...*/\\\", not by text \\\"x\\\"\",\"notes\":[]}]}\n"},
    {"misplaced_comment_line", kLegacy,
     "FILE:5:1: error: comment line \"/*~+:late*/\" must follow an \"/*~A*/\" or \"/*~K*/\" tag or another comment line directly\n"
     "/*~+:late*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":5,\"column\":1,\"message\":\"comment line \\\"/*~+:late*/\\\" must follow an \\\"/*~A*/\\\" or \\\"/*~K*/\\\" tag or another comment line directly\",\"notes\":[]}]}\n"},
    {"nothing_to_translate", kLegacy,
     "FILE:1:1: error: nothing to translate: the file is empty or holds only tags that are dropped\n"
     "/*~XSF_LANGUAGE: C/C++*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":1,\"column\":1,\"message\":\"nothing to translate: the file is empty or holds only tags that are dropped\",\"notes\":[]}]}\n"},
    // A comment holding a block, and after the block a second comment inside
    // the first: an end tag ends both.
    {"two_comments_ended_by_one_end_tag", kLegacy,
     "FILE:8:1: warning: \"/*~E*/\" ends the comment opened at line 7, which has no \"*/\"\n"
     "/*~E*/\n"
     "^\n"
     "FILE:7:3: note: comment opened here\n"
     "c /* d\n"
     "  ^\n"
     "FILE:8:1: warning: \"/*~E*/\" ends the comment opened at line 3, which has no \"*/\"\n"
     "/*~E*/\n"
     "^\n"
     "FILE:3:1: note: comment opened here\n"
     "/* a\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"converts\",\"diagnostics\":[{\"severity\":\"warning\",\"line\":8,\"column\":1,\"message\":\"\\\"/*~E*/\\\" ends the comment opened at line 7, which has no \\\"*/\\\"\",\"notes\":[{\"line\":7,\"column\":3,\"message\":\"comment opened here\"}]},{\"severity\":\"warning\",\"line\":8,\"column\":1,\"message\":\"\\\"/*~E*/\\\" ends the comment opened at line 3, which has no \\\"*/\\\"\",\"notes\":[{\"line\":3,\"column\":1,\"message\":\"comment opened here\"}]}]}\n"},
    {"two_comments_open_at_the_end", kLegacy,
     "FILE:3:1: error: comment opened here is still open at the end of the file\n"
     "/* a\n"
     "^\n"
     "FILE:7:3: note: comment opened here is still open at the end of the file\n"
     "c /* d\n"
     "  ^\n",
     "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":3,\"column\":1,\"message\":\"comment opened here is still open at the end of the file\",\"notes\":[{\"line\":7,\"column\":3,\"message\":\"comment opened here is still open at the end of the file\"}]}]}\n"},
    {"unclosed_block", kNumbered,
     "FILE:5:10: error: block opened by \"/*~A:1*/\" at line 1 is never closed\n"
     "/*~E:A2*/\n"
     "         ^\n"
     "FILE:1:1: note: block opened here\n"
     "/*~A:1*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":5,\"column\":10,\"message\":\"block opened by \\\"/*~A:1*/\\\" at line 1 is never closed\",\"notes\":[{\"line\":1,\"column\":1,\"message\":\"block opened here\"}]}]}\n"},
    {"stray_end_tag", kNumbered,
     "FILE:2:2: error: end tag \"/*~E:A12*/\" closes no open block\n"
     "\t/*~E:A12*/\n"
     "\t^\n",
     "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":2,\"column\":2,\"message\":\"end tag \\\"/*~E:A12*/\\\" closes no open block\",\"notes\":[]}]}\n"},
    // Columns count bytes: a lone CR is one, a tab is one.
    {"columns_count_bytes", kNumbered,
     "FILE:1:5: error: end tag \"/*~E:A1*/\" closes no open block\n"
     "x<U+000D>;\t/*~E:A1*/\n"
     "          \t^\n",
     "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":1,\"column\":5,\"message\":\"end tag \\\"/*~E:A1*/\\\" closes no open block\",\"notes\":[]}]}\n"},
    // The end tag of another number: a warning.
    {"end_tag_numbers_differ", kNumbered,
     "FILE:3:1: warning: end tag \"/*~E:A3*/\" closes the block opened by \"/*~A:7*/\" at line 1 (the numbers differ)\n"
     "/*~E:A3*/\n"
     "^\n"
     "FILE:1:1: note: block opened here\n"
     "/*~A:7*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"converts\",\"diagnostics\":[{\"severity\":\"warning\",\"line\":3,\"column\":1,\"message\":\"end tag \\\"/*~E:A3*/\\\" closes the block opened by \\\"/*~A:7*/\\\" at line 1 (the numbers differ)\",\"notes\":[{\"line\":1,\"column\":1,\"message\":\"block opened here\"}]}]}\n"},
    // An inner block of another number among blocks that match.
    {"inner_block_of_another_number", kNumbered,
     "FILE:5:1: warning: end tag \"/*~E:A21*/\" closes the block opened by \"/*~A:20*/\" at line 3 (the numbers differ)\n"
     "/*~E:A21*/\n"
     "^\n"
     "FILE:3:1: note: block opened here\n"
     "/*~A:20*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"converts\",\"diagnostics\":[{\"severity\":\"warning\",\"line\":5,\"column\":1,\"message\":\"end tag \\\"/*~E:A21*/\\\" closes the block opened by \\\"/*~A:20*/\\\" at line 3 (the numbers differ)\",\"notes\":[{\"line\":3,\"column\":1,\"message\":\"block opened here\"}]}]}\n"},
    // A warning, then an error on a later line.
    {"warning_then_error", kNumbered,
     "FILE:3:1: warning: end tag \"/*~E:A3*/\" closes the block opened by \"/*~A:7*/\" at line 1 (the numbers differ)\n"
     "/*~E:A3*/\n"
     "^\n"
     "FILE:1:1: note: block opened here\n"
     "/*~A:7*/\n"
     "^\n"
     "FILE:5:1: error: end tag \"/*~E:A3*/\" closes no open block\n"
     "/*~E:A3*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"warning\",\"line\":3,\"column\":1,\"message\":\"end tag \\\"/*~E:A3*/\\\" closes the block opened by \\\"/*~A:7*/\\\" at line 1 (the numbers differ)\",\"notes\":[{\"line\":1,\"column\":1,\"message\":\"block opened here\"}]},{\"severity\":\"error\",\"line\":5,\"column\":1,\"message\":\"end tag \\\"/*~E:A3*/\\\" closes no open block\",\"notes\":[]}]}\n"},
    {"empty_captioned_block", kNumbered,
     "FILE:3:1: error: end tag \"/*~E:A1*/\" closes the block opened by \"/*~A:1*/\" at line 1, which is empty (a block needs some text)\n"
     "/*~E:A1*/\n"
     "^\n"
     "FILE:1:1: note: block opened here\n"
     "/*~A:1*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":3,\"column\":1,\"message\":\"end tag \\\"/*~E:A1*/\\\" closes the block opened by \\\"/*~A:1*/\\\" at line 1, which is empty (a block needs some text)\",\"notes\":[{\"line\":1,\"column\":1,\"message\":\"block opened here\"}]}]}\n"},
    {"only_dropped_tags", kNumbered,
     "FILE:1:1: error: nothing to translate: the file is empty or holds only tags that are dropped\n"
     "/*~XSF_LANGUAGE: C/C++*/\n"
     "^\n",
     "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":1,\"column\":1,\"message\":\"nothing to translate: the file is empty or holds only tags that are dropped\",\"notes\":[]}]}\n"},
  });
}

const std::string kHeader = "/*~XSF_LANGUAGE: C/C++*/\n";

// One case per structure that can fill the stack; the note names it.
TEST(CheckReport, StackOverflowOfEachStructure) {
  // The excerpts of the long lines are windows of them (ExcerptAt).
  const std::string x96(96, 'x');
  // The same message for every structure; the note alone says what filled the stack. One of the
  // 30,000 entries is the bottom, which leaves 29,999 for the elements of the top level or for
  // open blocks. Inside one block the opener takes another, which leaves 29,998.
  const std::string overflow = "structure too deep or too long for the 30,000-entry parser stack";
  // The middle of a note, between the count and the words that say when the entries are given back
  // ("the end of the file" or "the block ends"). It begins and ends with a space, so the pieces
  // join without more.
  const std::string legacy_unit = " characters and elements (every character outside tags is one), each takes an entry until ";
  const std::string numbered_unit = " items (each line's text, line break, comment and inner block is one), each takes an entry until ";
  // A window has 100 columns, and each cut mark takes four: 96 characters remain when one side is
  // cut, 92 when both are. The caret's distance shows where in the line the place is: 4 + 95 under
  // 96 characters is the last one, 4 + 93 the third from the end, and 4 + 95 behind only 95
  // characters is just past the end of the line.
  ExpectReports({
      {"header_then_chars_29999", kLegacy,
       "FILE:2:29999: error: " + overflow + "\n" + "... " + x96 + "\n" + std::string(4 + 95, ' ') + "^\n" +
           "FILE:1:1: note: the file's top level holds 29,999" + legacy_unit + "the end of the file\n" + kHeader + "^\n",
       R"({"path":"FILE","mode":"legacy","result":"fails","diagnostics":[{"severity":"error","line":2,"column":29999,"message":")" +
           overflow + R"(","notes":[{"line":1,"column":1,"message":"the file's top level holds 29,999)" + legacy_unit +
           "the end of the file\"}]}]}\n"},
      // One long text, the line going on: cut at both sides.
      {"header_then_a_line_of_59999", kLegacy,
       "FILE:2:29999: error: " + overflow + "\n" + "... " + std::string(92, 'x') + " ...\n" +
           std::string(4 + 29, ' ') + "^\n" +
           "FILE:1:1: note: the file's top level holds 29,999" + legacy_unit + "the end of the file\n" + kHeader + "^\n",
       R"({"path":"FILE","mode":"legacy","result":"fails","diagnostics":[{"severity":"error","line":2,"column":29999,"message":")" +
           overflow + R"(","notes":[{"line":1,"column":1,"message":"the file's top level holds 29,999)" + legacy_unit +
           "the end of the file\"}]}]}\n"},
      {"header_then_a_block_line_29997", kLegacy,
       "FILE:3:29998: error: " + overflow + "\n" + "... " + std::string(95, 'x') + "\n" + std::string(4 + 95, ' ') +
           "^\n" +
           "FILE:2:1: note: the block opened here holds 29,998" + legacy_unit + "the block ends\n/*~A*/\n^\n",
       R"({"path":"FILE","mode":"legacy","result":"fails","diagnostics":[{"severity":"error","line":3,"column":29998,"message":")" +
           overflow + R"(","notes":[{"line":2,"column":1,"message":"the block opened here holds 29,998)" + legacy_unit +
           "the block ends\"}]}]}\n"},
      // The caption's three lines are one entry once the body begins: the
      // stack holds the bottom, the opener and 29,998 entries of the block.
      {"header_then_a_captioned_block_line_29999", kLegacy,
       "FILE:6:29997: error: " + overflow + "\n" + "... " + x96 + "\n" + std::string(4 + 93, ' ') + "^\n" +
           "FILE:2:1: note: the block opened here holds 29,998" + legacy_unit + "the block ends\n/*~A*/\n^\n",
       R"({"path":"FILE","mode":"legacy","result":"fails","diagnostics":[{"severity":"error","line":6,"column":29997,"message":")" +
           overflow + R"(","notes":[{"line":2,"column":1,"message":"the block opened here holds 29,998)" + legacy_unit +
           "the block ends\"}]}]}\n"},
      {"header_then_blocks_opened_29999", kLegacy,
       "FILE:30000:1: error: " + overflow + "\n/*~A*/\n^\n" +
           "FILE:30000:1: note: 29,999 blocks and comments are open, each takes an entry; the innermost was opened here\n"
           "/*~A*/\n^\n",
       R"({"path":"FILE","mode":"legacy","result":"fails","diagnostics":[{"severity":"error","line":30000,"column":1,"message":")" +
           overflow + R"(","notes":[{"line":30000,"column":1,"message":"29,999 blocks and comments are open, each takes an entry; the innermost was opened here"}]}]})" "\n"},
      {"block_run_29997", kNumbered,
       "FILE:2:29997: error: " + overflow + "\n" + "... " + x96 + "\n" + std::string(4 + 95, ' ') + "^\n" +
           "FILE:2:1: note: a run of 29,997 characters without a line break or tag starts here; each character takes an "
           "entry until the run ends\n" + x96 + " ...\n^\n",
       R"({"path":"FILE","mode":"numbered","result":"fails","diagnostics":[{"severity":"error","line":2,"column":29997,"message":")" +
           overflow + R"(","notes":[{"line":2,"column":1,"message":"a run of 29,997 characters without a line break or tag starts here; each character takes an entry until the run ends"}]}]})" "\n"},
      {"lines_15000", kNumbered,
       "FILE:15000:1: error: " + overflow + "\nx\n^\n" + "FILE:1:1: note: the file's top level holds 29,998" +
           numbered_unit + "the end of the file\nx\n^\n",
       R"({"path":"FILE","mode":"numbered","result":"fails","diagnostics":[{"severity":"error","line":15000,"column":1,"message":")" +
           overflow + R"(","notes":[{"line":1,"column":1,"message":"the file's top level holds 29,998)" + numbered_unit +
           "the end of the file\"}]}]}\n"},
      {"blocks_1_to_15000_opened", kNumbered,
       "FILE:15000:1: error: " + overflow + "\n/*~A:15000*/\n^\n" +
           "FILE:15000:1: note: 15,000 blocks are open, each takes an entry; the innermost was opened here\n/*~A:15000*/\n^\n",
       R"({"path":"FILE","mode":"numbered","result":"fails","diagnostics":[{"severity":"error","line":15000,"column":1,"message":")" +
           overflow + R"(","notes":[{"line":15000,"column":1,"message":"15,000 blocks are open, each takes an entry; the innermost was opened here"}]}]})" "\n"},
  });
}

// Each input breaks the file-type test in one way alone, so the reason in the message cannot come
// from another condition.
TEST(CheckReport, FileTypeTestSaysWhyItFailed) {
  testing::ScratchDir dir;
  FileChecker checker;
  // 43 characters, enough to bring each input it is added to past the 50 that the test reads.
  // Without it those files would be rejected as too short.
  const std::string padding = " int padding_so_that_the_test_reads_fifty;\n";
  // The first input holds the keyword but has only 26 characters. The second has the keyword
  // before the Ctrl-Z, where the text ends after 24 characters. In the third the NUL comes before
  // the keyword, and the bytes are given with an explicit length because a plain literal would end
  // at that NUL.
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"too short", "int x; /* XSF_LANGUAGE */\n",
       "not a K4T file (it holds only 26 characters; the test reads the first 50 characters)"},
      {"a Ctrl-Z among the first 50", "/*~XSF_LANGUAGE: C/C++*/\x1a" + padding,
       "not a K4T file (its text ends at a Ctrl-Z after 24 characters; the test reads the first 50 characters)"},
      {"a NUL before the keyword", std::string("/*\0 ~XSF_LANGUAGE: C/C++*/", 27) + padding,
       "not a K4T file (a NUL character within the first 50 characters ends the test before \"XSF_LANGUAGE\")"},
      {"no keyword", "int no_keyword_here;" + padding,
       "not a K4T file (no \"XSF_LANGUAGE\" within the first 50 characters)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("kein.c");
    testing::WriteBytes(path, c.bytes);
    // Legacy mode, since the numbered translator does not make this test; FileLevelFailures checks
    // that side.
    const FileCheck check = checker.Check(path, kLegacy);
    EXPECT_FALSE(check.converts);
    // The whole report is one line: the place is 1:1, but no source line and no caret follow it.
    EXPECT_EQ(FormatText(path, check.diagnostics), path + ":1:1: error: " + c.message + "\n");
  }
  // A directory cannot be read: that is the reason, not the keyword.
  const FileCheck folder = checker.Check(dir.File(""), kLegacy);
  // ASSERT, because the next lines read element 0, which an empty list does not have.
  ASSERT_EQ(folder.diagnostics.size(), 1u);
  EXPECT_EQ(folder.diagnostics[0].place.line, 0u);
  // rfind with position 0 tests whether the message starts with the words. The reason after them
  // is left open, as it may differ between systems.
  EXPECT_EQ(folder.diagnostics[0].message.rfind("cannot read the file: ", 0), 0u) << folder.diagnostics[0].message;
}

// What is decided about a file as a whole: whether the type test applies to it, and whether it can
// be read at all.
TEST(CheckReport, FileLevelFailures) {
  testing::ScratchDir dir;
  FileChecker checker;
  const std::string short_file = dir.File("kein.c");
  // The same bytes as the "too short" case above, which legacy mode rejects.
  testing::WriteBytes(short_file, "int x; /* XSF_LANGUAGE */\n");  // fewer than 50 characters
  FileCheck check;
  // The numbered translator makes no file-type test.
  EXPECT_TRUE(checker.Check(short_file, kNumbered).converts);

  // Nothing writes this file, and the scratch directory is new, so opening it has to fail.
  const std::string missing = dir.File("missing.k4t");
  check = checker.Check(missing, kNumbered);
  EXPECT_FALSE(check.converts);
  // Stops the test here if the list is empty, before element 0 is used.
  ASSERT_EQ(check.diagnostics.size(), 1u);
  EXPECT_EQ(check.diagnostics[0].place.line, 0u);
  // Without a place the text report goes from the path straight to the severity: "PATH: error:",
  // with no line and column between them.
  EXPECT_EQ(FormatText(missing, check.diagnostics).rfind(missing + ": error: cannot read the file: ", 0), 0u);
  // JSON keeps both keys and sets them to null, so that a reader does not take the inner 0 for a
  // line number.
  EXPECT_NE(FormatJson(check).find(R"("line":null,"column":null)"), std::string::npos);
}

// A source line is shown with its control characters written out, so that
// none reaches the terminal (a title set, a screen cleared) and the caret
// stands under the place in the line as shown; the column stays the byte's.
TEST(CheckReport, ControlCharactersInTheSourceLineAreShown) {
  // Two placeholders are filled at different times: COLUMN by the lambda below, FILE by
  // ExpectReports once the path is known.
  const std::string kStray = "FILE:1:COLUMN: error: end tag \"/*~E:A1*/\" closes no open block\n";
  const std::string kStrayJson =
      "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\","
      "\"line\":1,\"column\":COLUMN,\"message\":\"end tag \\\"/*~E:A1*/\\\" closes no open block\",\"notes\":[]}]}\n";
  // Builds the two expected reports of one stray end tag. `column` counts the bytes of the input,
  // whereas `shown` and `pad` describe the line as printed, so the two may lie far apart: in the
  // first case the tag is at column 18 and the caret stands behind 38 spaces.
  const auto stray = [&](const std::string& column, const std::string& shown, const std::string& pad) {
    // Copies, since the two patterns are used again for each case.
    std::string text = kStray, json = kStrayJson;
    text.replace(text.find("COLUMN"), 6, column);
    json.replace(json.find("COLUMN"), 6, column);
    return std::make_pair(text + shown + "\n" + pad + "^\n", json);
  };
  const auto spaces = [](size_t n) { return std::string(n, ' '); };
  // The spaces are written as sums, one term for each piece in front of the tag: 8 for a form such
  // as <U+001B>, 4 for a lone byte such as <9B>, the plain text by its length. A literal is split
  // after \x9B because the "2" that follows would otherwise be read as part of the hex number. The
  // bytes E0 80 9B are an overlong form of ESC; they are not decoded but shown one by one, as
  // Latin-1.
  const struct {
    const char* name;
    std::string input;
    std::pair<std::string, std::string> report;
  } strays[] = {
      {"ESC ] title BEL, ESC [ 2J in a comment", "/* \x1b]0;t\x07\x1b[2J */ /*~E:A1*/\n",
       stray("18", "/* <U+001B>]0;t<U+0007><U+001B>[2J */ /*~E:A1*/", spaces(3 + 8 + 4 + 8 + 8 + 3 + 4))},
      {"NUL, backspace, form feed, DEL", std::string("\0\b\f\x7f /*~E:A1*/\n", 15),
       stray("6", "<U+0000><U+0008><U+000C><U+007F> /*~E:A1*/", spaces(4 * 8 + 1))},
      {"CSI as a C1 control in UTF-8 and as a lone byte", "\xC2\x9B" "2J \x9B" "2J /*~E:A1*/\n",
       stray("10", "<U+009B>2J <9B>2J /*~E:A1*/", spaces(8 + 3 + 4 + 3))},
      {"Latin-1 letters beside the C1 bytes of an overlong form", "\xE4 \xE0\x80\x9B /*~E:A1*/\n",
       stray("7", "\xC3\xA4 \xC3\xA0<80><9B> /*~E:A1*/", spaces(1 + 1 + 1 + 4 + 4 + 1))},
      {"a right-to-left override and a line separator", "x; /* \xE2\x80\xAE \xE2\x80\xA8 */ /*~E:A1*/\n",
       stray("18", "x; /* <U+202E> <U+2028> */ /*~E:A1*/", spaces(6 + 8 + 1 + 8 + 4))},
      {"tabs stay, a wide letter takes two columns", "\t\xE6\x97\xA5\x1b\t/*~E:A1*/\n",
       stray("7", "\t\xE6\x97\xA5<U+001B>\t/*~E:A1*/", "\t" + spaces(2 + 8) + "\t")},
  };
  // These cases carry their own bytes, so no shared case file is looked up for them.
  std::vector<ReportCase> cases;
  // Numbered mode takes such one-line inputs as they are. The legacy case added below needs the
  // language tag and a long second line to pass the file-type test first.
  for (const auto& c : strays) cases.push_back({c.name, kNumbered, c.report.first, c.report.second, c.input});
  // A message that quotes the file's text shows it the same way; JSON
  // escapes it.
  cases.push_back(
      {"a comment line holding ESC, quoted in the message", kLegacy,
       "FILE:5:1: error: comment line \"/*~+:<U+001B>[2Jlate*/\" must follow an \"/*~A*/\" or \"/*~K*/\" tag or "
       "another comment line directly\n"
       "/*~+:<U+001B>[2Jlate*/\n"
       "^\n",
       "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":5,"
       "\"column\":1,\"message\":\"comment line \\\"/*~+:\\u001b[2Jlate*/\\\" must follow an \\\"/*~A*/\\\" or "
       "\\\"/*~K*/\\\" tag or another comment line directly\",\"notes\":[]}]}\n",
       "/*~XSF_LANGUAGE: C/C++*/\n"
       "int padding_so_that_the_file_type_test_reads_fifty_characters;\n"
       "/*~A*/\n"
       "x;\n"
       "/*~+:\x1b[2Jlate*/\n"
       "/*~E*/\n"});
  // The full check, so the control characters also go through the small first chunks and through
  // an input that is already open.
  ExpectReports(cases);
}

// What the text report makes of each kind of character, and where the caret
// goes: under the shown form of the character the place is at.
TEST(CheckReport, ShownTextAndItsCaret) {
  // The expected widths follow from the shown form, not from the bytes. In 80 9F A0 FF the first
  // two are written out at four columns each, while A0 and FF become Latin-1 characters of one
  // column, which gives 10. A zero-width space is shown as it is and takes no column, so its
  // padding is empty.
  const struct {
    std::string line;
    // A length from 0, not a column from 1: a place with this many bytes in front of it is
    // reported at column `bytes` + 1.
    size_t bytes;  // before the place
    std::string shown;
    // Only what fills the columns in front of the caret; the caret itself is added by the report.
    std::string pad;
  } cases[] = {
      {"plain", 3, "plain", "   "},
      {"\x1b[31mred", 1, "<U+001B>[31mred", std::string(8, ' ')},
      {"a\rb", 3, "a<U+000D>b", std::string(10, ' ')},
      {"\xC2\x85|\xC2\x9F|", 5, "<U+0085>|<U+009F>|", std::string(17, ' ')},
      {"\x80\x9F\xA0\xFF", 4, "<80><9F>\xC2\xA0\xC3\xBF", std::string(10, ' ')},
      {"\xED\xA0\x80", 3, "\xC3\xAD\xC2\xA0<80>", std::string(6, ' ')},  // a surrogate is no UTF-8
      {"\xF4\x90\x80\x80", 4, "\xC3\xB4<90><80><80>", std::string(13, ' ')},  // past U+10FFFF
      {"\xD8\x9C\xE2\x80\x8F\xE2\x81\xA6\xE2\x81\xA9", 11, "<U+061C><U+200F><U+2066><U+2069>",
       std::string(32, ' ')},
      {"\xE2\x80\x8Bzero width", 3, "\xE2\x80\x8Bzero width", ""},
      {"\t\x07\t", 3, "\t<U+0007>\t", "\t" + std::string(8, ' ') + "\t"},
  };
  // Both functions run on the same line, because the caret is right only if the padding counts
  // just the forms that ShownText writes.
  for (const auto& c : cases) {
    EXPECT_EQ(ShownText(c.line), c.shown) << c.line;
    EXPECT_EQ(CaretPadding(c.line, c.bytes), c.pad) << c.line;
  }
}

// A long source line is shown as a window of at most 100 columns around
// the place, "... " and " ..." where it is cut; the caret is counted on what
// is shown.  The window never splits a character's shown form.
TEST(CheckReport, LongLinesAreShownAroundThePlace) {
  // Repeated letters would hide a window that is off by a few characters, since it would look the
  // same as the right one.
  std::string digits;  // every window of it is told apart by where it starts
  // Steps of 7 run through all ten digits, and i / 10 shifts each further group of ten by one:
  // 0741852963, then 1852963074. The pattern repeats only after 100 digits, so a window that
  // starts up to 99 places off does not match.
  for (size_t i = 0; i < 300; ++i) digits += static_cast<char>('0' + (i * 7 + i / 10) % 10);
  const auto part = [&](size_t from, size_t n) { return digits.substr(from, n); };
  const auto spaces = [](size_t n) { return std::string(n, ' '); };
  // For strings of more than one byte, such as the wide character; the std::string constructor
  // repeats single bytes only.
  const auto times = [](const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  // ESC is one byte and takes eight columns when written out; the wide character is three bytes
  // and takes two columns.
  const std::string esc = "\x1b", wide = "\xE6\x97\xA5";
  // 121 plain characters, ESC, and more: the place at 150.
  const std::string esc_at_121 = digits.substr(0, 121) + esc + digits.substr(122);
  // For a place at 150 the window begins at 121, so 89 digits stand in front of this ESC. Its
  // eight columns would make 97 where 92 fit, and the window ends before it.
  const std::string esc_at_210 = digits.substr(0, 210) + esc + digits.substr(211);
  // A lone C1 byte takes four columns. Together with the 28 digits up to the place at 150 that
  // makes 32, more than the 29 in front of the place, so the window starts at 122.
  const std::string c1_at_121 = digits.substr(0, 121) + "\x9B" + digits.substr(122);
  // With both sides cut, 92 columns remain, and the character at the place ends within the first
  // 30 of them. A digit leaves 29 in front of it, so the place at 40 starts the window at 11. A
  // wide character leaves 28. A written-out ESC leaves 22, so the place at 121 starts it at 99.
  const struct {
    const char* name;
    // What decides between the whole line and a window is the width as shown, not the length: 92
    // digits and an ESC are 93 bytes but exactly 100 columns, and so are 12 tabs and 4 letters.
    std::string line;
    // Counted in bytes, hence 75 * 3 for the wide character number 75, counted from 0. It may lie
    // past the end of the line: 1000 in a line of 300 gives the same window as 300.
    size_t bytes;  // before the place
    // At the end of the line the caret needs a column too. A place on the last digit shows 96
    // digits, one past the end only 95. Wide characters go in pairs of columns, so 47 of them fit
    // there, not 48.
    std::string shown;
    // Begins with four spaces under the mark "... " when the left side is cut. Tabs in the window
    // stay tabs: with the place at 15 two of the five tabs fit, and the padding is four spaces,
    // two tabs and ten spaces.
    std::string pad;
  } cases[] = {
      // Lines of up to 100 columns are shown whole, as ShownText shows them.
      {"100 columns", digits.substr(0, 100), 99, part(0, 100), spaces(99)},
      {"100 columns, the end of the file", digits.substr(0, 100), 100, part(0, 100), spaces(100)},
      {"92 columns and a control", digits.substr(0, 92) + esc, 92, part(0, 92) + "<U+001B>", spaces(92)},
      {"12 tabs and 4 characters", times("\t", 12) + "abcd", 14, times("\t", 12) + "abcd", times("\t", 12) + "  "},
      // Longer ones: the place at the start, near it, in the middle, at the
      // last character and past the end.
      {"101 columns, the place at the start", digits.substr(0, 101), 0, part(0, 96) + " ...", ""},
      {"the place at the start", digits, 0, part(0, 96) + " ...", ""},
      {"the place near the start", digits, 10, part(0, 96) + " ...", spaces(10)},
      {"the place past the first third", digits, 40, "... " + part(11, 92) + " ...", spaces(4 + 29)},
      {"the place in the middle", digits, 150, "... " + part(121, 92) + " ...", spaces(4 + 29)},
      {"the place at the last character", digits, 299, "... " + part(204, 96), spaces(4 + 95)},
      {"the place past the end", digits, 300, "... " + part(205, 95), spaces(4 + 95)},
      {"the place far past the end", digits, 1000, "... " + part(205, 95), spaces(4 + 95)},
      // A control's shown form is whole or not there at all, at either cut.
      {"a control that would reach over the left cut", esc_at_121, 150, "... " + part(122, 92) + " ...",
       spaces(4 + 28)},
      {"a control that would reach over the right cut", esc_at_210, 150, "... " + part(121, 89) + " ...",
       spaces(4 + 29)},
      {"a C1 byte over the left cut", c1_at_121, 150, "... " + part(122, 92) + " ...", spaces(4 + 28)},
      {"a control at the place", esc_at_121, 121, "... " + part(99, 22) + "<U+001B>" + part(122, 62) + " ...",
       spaces(4 + 22)},
      // Wide characters take two columns; a place inside one counts a column
      // a byte, as CaretPadding counts it.
      {"wide characters", times(wide, 150), 75 * 3, "... " + times(wide, 46) + " ...", spaces(4 + 28)},
      {"a place inside a wide character", times(wide, 150), 75 * 3 + 1, "... " + times(wide, 46) + " ...",
       spaces(4 + 29)},
      {"wide characters, the place past the end", times(wide, 150), 450, "... " + times(wide, 47), spaces(4 + 94)},
      // Latin-1 bytes are shown as UTF-8 and never split.
      {"Latin-1 letters", std::string(300, '\xE4'), 150, "... " + times("\xC3\xA4", 92) + " ...", spaces(4 + 29)},
      // Tabs stay tabs in the caret's line too, each counted as eight
      // columns for the room the window has.
      {"tabs before the place", times("\t", 5) + digits, 15,
       "... \t\t" + part(0, 76) + " ...", "    \t\t" + spaces(10)},
  };
  // Only ExcerptAt is called here; LongLinesInReports checks the same windows as part of whole
  // reports.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Excerpt excerpt = ExcerptAt(c.line, c.bytes);
    EXPECT_EQ(excerpt.shown, c.shown);
    // Compared apart from the text, so a failure tells a wrong cut from a caret that is counted
    // wrongly.
    EXPECT_EQ(excerpt.pad, c.pad);
  }
}

// A report's excerpt of a long line is its window; the end of the file is
// shown at the end of its last line.
TEST(CheckReport, LongLinesInReports) {
  const std::string head =
      "/*~XSF_LANGUAGE: C/C++*/\nint padding_so_that_the_file_type_test_reads_fifty_characters;\n/*~A*/\n";
  // ESC just left of where the window would begin: it is left out whole.
  const std::string tail = std::string(205, 'x') + "\x1b" + std::string(90, 'y') + ";";
  const std::string json_tail = "\"notes\":[{\"line\":3,\"column\":1,\"message\":\"block opened here\"}]}]}\n";
  // The second case has its place at 151, with 29 columns kept in front of it. The nine characters
  // of the tag and 54 of the following text fill the rest of the 92.
  ExpectReports({
      {"a long last line", kLegacy,
       "FILE:4:298: error: block opened by \"/*~A*/\" at line 3 is never closed\n"
       "... " + std::string(90, 'y') + ";\n" + std::string(4 + 91, ' ') + "^\n"
       "FILE:3:1: note: block opened here\n/*~A*/\n^\n",
       "{\"path\":\"FILE\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\","
       "\"line\":4,\"column\":298,\"message\":\"block opened by \\\"/*~A*/\\\" at line 3 is never closed\"," + json_tail,
       head + tail},
      {"a long line with a stray end tag in its middle", kNumbered,
       "FILE:1:152: error: end tag \"/*~E:A1*/\" closes no open block\n"
       "... " + std::string(29, 'x') + "/*~E:A1*/" + std::string(54, 'y') + " ...\n" + std::string(4 + 29, ' ') +
           "^\n",
       "{\"path\":\"FILE\",\"mode\":\"numbered\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\","
       "\"line\":1,\"column\":152,\"message\":\"end tag \\\"/*~E:A1*/\\\" closes no open block\",\"notes\":[]}]}\n",
       std::string(151, 'x') + "/*~E:A1*/" + std::string(200, 'y') + "\n"},
  });
}

// JSON carries every text escaped where it holds a control character, C1
// ones among them, and stays valid UTF-8.
TEST(CheckReport, JsonEscapesEveryControl) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b]0;t\x07", R"("\u001b]0;t\u0007")"},
      {"\x7f", R"("\u007f")"},
      {"\xC2\x9B" "2J", R"("\u009b2J")"},
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\"\\u0080\\u009f\xC2\xA0\""},
      {"\x9B" "2J", R"("\u009b2J")"},
      {"\xE0\x80\x9B", "\"\xC3\xA0\\u0080\\u009b\""},
      {"\xED\xA0\x80|\xED\xBF\xBF", R"("\ud800|\udfff")"},
      {"\xE6\x97\xA5\xF0\x9F\x98\x80", "\"\xE6\x97\xA5\xF0\x9F\x98\x80\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json) << json;
}

// The reports' documents are written in one line, keys in their order, and
// every string, keys too, as JsonString writes it; what is UTF-8 reads back
// as the same document.
TEST(CheckReport, JsonDocumentsAreWrittenInOneLine) {
  using Json = nlohmann::ordered_json;
  // A braced list of pairs that each begin with a string becomes an object; where an array is
  // meant, Json::array says so. The number is the largest of 64 unsigned bits, which would lose
  // digits if it were written as a floating-point value.
  const struct {
    Json document;
    std::string written;
    bool reads_back;  // a text that is not UTF-8 does not
  } cases[] = {
      {Json::object(), "{}", true},
      {Json::array(), "[]", true},
      {Json{{"z", 1}, {"a", nullptr}, {"m", Json::array()}}, R"({"z":1,"a":null,"m":[]})", true},
      {Json{{"n", 18446744073709551615u}, {"t", true}, {"o", Json::object()}},
       R"({"n":18446744073709551615,"t":true,"o":{}})", true},
      {Json::array({0, 1, Json::array({2, Json{{"k", "v"}}})}), R"([0,1,[2,{"k":"v"}]])", true},
      {Json{{"\x1b\r", "\b\f\x7f\xC2\x9B"}}, R"({"\u001b\u000d":"\u0008\u000c\u007f\u009b"})", true},
      {Json::array({"\xE4\x9B", "\xED\xA0\x80"}), "[\"\xC3\xA4\\u009b\",\"\\ud800\"]", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WriteJson(c.document), c.written);
    // Guards the parse as well as the comparison, since Json::parse throws on text it does not
    // accept.
    if (c.reads_back) {
      EXPECT_EQ(Json::parse(c.written), c.document) << c.written;
    }
  }
}

// Paths and texts that are not plain ASCII stay valid JSON.
TEST(CheckReport, JsonEscapes) {
  // Filled by hand, without running the checker, so the path can hold bytes that a file system
  // might refuse.
  FileCheck check;
  // A quote, a backslash, a tab, a control character, a letter in UTF-8 and the same letter as a
  // single Latin-1 byte. Both letters come out as C3 A4.
  check.path = std::string("a\"b\\c\td\x01\xC3\xA4\xE4.k4t");
  check.converts = true;
  EXPECT_EQ(FormatJson(check),
            "{\"path\":\"a\\\"b\\\\c\\td\\u0001\xC3\xA4\xC3\xA4.k4t\",\"mode\":\"legacy\",\"result\":\"converts\","
            "\"diagnostics\":[]}\n");
}

// Every shipped example converts without a word.
TEST(CheckReport, ShippedExamplesReportNothing) {
  FileChecker checker;
  // The names are listed one by one, so a new example is covered only once it is added here.
  for (const char* name : {"legacy/ringpuffer.k4t", "legacy/zaehler.k4t", "numbered/nested_blocks.k4t",
                           "numbered/worked_example.k4t"}) {
    SCOPED_TRACE(name);
    // The folder decides the mode: a name that begins with "legacy" is checked as such, any other
    // as numbered.
    const TagKind mode = std::string(name).rfind("legacy", 0) == 0 ? kLegacy : kNumbered;
    // K4T_SOURCE_DIR has to be defined as a string by the build, so that the examples are found
    // whatever directory the test runs in.
    const FileCheck check = checker.Check(std::string(K4T_SOURCE_DIR) + "/examples/" + name, mode);
    EXPECT_TRUE(check.converts);
    // Needed besides the line above, because a file with warnings converts too.
    EXPECT_TRUE(check.diagnostics.empty());
  }
}

}  // namespace
}  // namespace k4t
