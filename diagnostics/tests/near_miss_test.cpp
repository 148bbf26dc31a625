// Lines that look like a tag but are not one: a failing or repaired check
// names each with the reason, an accepted file gets no such note, and the
// places of a K tag at the end and of text after it are where they stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "io/scanner_input.h"
#include "diagnostics/file_checker.h"
#include "diagnostics/near_miss.h"
#include "diagnostics/report_format.h"
#include "diagnostics/source_place.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

constexpr TagKind kLegacy = TagKind::kLegacy;
constexpr TagKind kNumbered = TagKind::kNumbered;

const std::string kHeader =
    "/*~XSF_LANGUAGE: C/C++*/\n"
    "int padding_so_that_the_file_type_test_reads_fifty_characters;\n";

std::string Report(const std::string& bytes, TagKind mode, bool* converts = nullptr) {
  testing::ScratchDir dir;
  const std::string path = dir.File("case.k4t");
  testing::WriteBytes(path, bytes);
  FileChecker checker;
  const FileCheck check = checker.Check(path, mode);
  if (converts) *converts = check.converts;
  std::string report = FormatText("F", check.diagnostics);
  return report;
}

// Each look-alike ends the file's only block too early: the block is never
// closed, and the note says why the line meant to close it is no tag.
TEST(NearMiss, EachFormOfLookAlikeTagIsNamedWithItsReason) {
  const struct {
    const char* name;
    TagKind mode;
    std::string line;  // the would-be end tag, with its line feed
    std::string note;  // "F:5:COLUMN: note: ..."
  } cases[] = {
      {"blank after */", kLegacy, "/*~E*/ \n", "F:5:1: note: a blank after \"*/\": not a tag"},
      {"CR after */", kLegacy, "/*~E*/\r\r\n", "F:5:1: note: a CR after \"*/\" (a line ends with CR LF or LF): not a tag"},
      {"blank before ~", kLegacy, "/* ~E*/\n", "F:5:1: note: a blank between \"/*\" and \"~\": not a tag"},
      {"no slash", kLegacy, "/*~E*\n", "F:5:1: note: no \"/\" after the closing \"*\": not a tag"},
      {"lower case", kLegacy, "  /*~e*/\n", "F:5:3: note: lower-case tag letter: not a tag"},
      {"after code", kLegacy, "x; /*~E*/ \n", "F:5:4: note: a blank after \"*/\": not a tag"},
      {"text after */", kLegacy, "/*~E*/ x\n", "F:5:1: note: text after \"*/\" on the tag's line: not a tag"},
      {"unknown letter", kLegacy, "/*~W*/\n", "F:5:1: note: unknown tag letter: not a tag"},
      {"numbered tag", kLegacy, "/*~E:A1*/\n", "F:5:1: note: numbered tag in a file checked without --numbered-tags"},
      {"legacy tag", kNumbered, "/*~E*/\n", "F:5:1: note: tag without a number in a file checked with --numbered-tags"},
      {"numbered lower case", kNumbered, "/*~e:a1*/\n", "F:5:1: note: lower-case tag letter: not a tag"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string opener = c.mode == kLegacy ? "/*~A*/\n" : "/*~A:1*/\n";
    const std::string report = Report(kHeader + opener + "x;\n" + c.line, c.mode);
    EXPECT_NE(report.find("never closed"), std::string::npos) << report;
    if (!c.note.empty()) {
      EXPECT_NE(report.find(c.note + "\n"), std::string::npos) << report;
    }
  }
  // A missing colon, told in either mode.
  EXPECT_NE(Report(kHeader + "/*~A:1*/\nx;\n/*~EA1*/\n", kNumbered)
                .find("F:5:1: note: no \":\" between the tag letter and its number: not a tag\n"),
            std::string::npos);
  EXPECT_NE(Report(kHeader + "/*~A*/\nx;\n/*~A12*/\n", kLegacy)
                .find("F:5:1: note: no \":\" between the tag letter and its number: not a tag\n"),
            std::string::npos);
}

TEST(NearMiss, EndTagWithoutLineFeedAndCtrlZAreNamed) {
  EXPECT_EQ(Report(kHeader + "/*~A*/\nx;\n/*~E*/", kLegacy),
            "F:5:7: error: block opened by \"/*~A*/\" at line 3 is never closed\n/*~E*/\n      ^\n"
            "F:3:1: note: block opened here\n/*~A*/\n^\n"
            "F:5:1: note: the file ends right after \"*/\": a tag needs its line feed\n/*~E*/\n^\n");
  // An end tag of numbered tags needs no line feed: no note.
  bool converts = false;
  EXPECT_EQ(Report(kHeader + "/*~A:1*/\nx;\n/*~E:A1*/", kNumbered, &converts), "");
  EXPECT_TRUE(converts);
  // The text ends at the Ctrl-Z; the end tag after it is never read.
  EXPECT_NE(Report(kHeader + "/*~A*/\nx;\n\x1a/*~E*/\n", kLegacy)
                .find("F:5:1: note: the text ends at a Ctrl-Z here: nothing after it is read\n"),
            std::string::npos);
}

TEST(NearMiss, OtherModesTagsAreOneNoteWithACount) {
  // A numbered file checked without --numbered-tags fails at its first
  // comment line; the note names the numbered tag before it.
  const std::string numbered = kHeader + "/*~A:1*/\n/*~+:caption*/\nx;\n/*~E:A1*/\n";
  const std::string report = Report(numbered, kLegacy);
  EXPECT_NE(report.find("F:3:1: note: numbered tag in a file checked without --numbered-tags\n"), std::string::npos)
      << report;
  // Without comment lines it converts, its tags left as text: a warning
  // names the first and counts the rest.
  bool converts = false;
  EXPECT_EQ(Report(kHeader + "/*~A:1*/\nx;\n/*~E:A1*/\n/*~A:2*/\ny;\n/*~E:A2*/\n", kLegacy, &converts),
            "F:1:1: warning: no tag in the file: its numbered tags stay text (check it with --numbered-tags)\n"
            "F:3:1: note: numbered tag in a file checked without --numbered-tags (and 3 more lines like it)\n"
            "/*~A:1*/\n^\n");
  EXPECT_TRUE(converts);
  // A legacy file checked with --numbered-tags: the same the other way.
  const std::string legacy = Report(kHeader + "/*~A*/\nx;\n/*~E*/\n", kNumbered, &converts);
  EXPECT_TRUE(converts);
  EXPECT_EQ(legacy,
            "F:1:1: warning: no numbered tag in the file: its tags stay text (check it without --numbered-tags)\n"
            "F:3:1: note: tag without a number in a file checked with --numbered-tags (and 1 more line like it)\n"
            "/*~A*/\n^\n");
}

TEST(NearMiss, AcceptedFilesGetNoNotesAndNotesAreCapped) {
  // Look-alikes in a file that converts are left alone (ordinary comments),
  // and a file without tags is plain code.
  bool converts = false;
  EXPECT_EQ(Report(kHeader + "int x; /*~e*/\n", kLegacy, &converts), "");
  EXPECT_TRUE(converts);
  EXPECT_EQ(Report(kHeader + "/*~A*/\nx; /*~~~~*/\n/* ~ */\n/*~E*/\n", kLegacy, &converts), "");
  EXPECT_TRUE(converts);
  // A numbered file with blocks is never suspected of being a legacy one.
  EXPECT_EQ(Report(kHeader + "/*~A:1*/\nx;\n/*~E*/\n/*~E:A1*/\n", kNumbered, &converts), "");
  EXPECT_TRUE(converts);
  std::string many = kHeader + "/*~A*/\nx;\n";
  for (int i = 0; i < 12; ++i) many += "/*~e*/\n";
  const std::string report = Report(many, kLegacy);
  EXPECT_NE(report.find("F:15:1: note: more lines look like tags; the first 10 are shown\n"), std::string::npos)
      << report;
  EXPECT_EQ(report.find("F:16:1"), std::string::npos);
}

// Long lines of many look-alikes are asked about by their first characters
// (and a few facts of the line): the notes, their places and their texts
// are those of asking about each look-alike to the end of its line.
TEST(NearMiss, LongLinesOfLookAlikesGetTheNotesOfAskingInFull) {
  const std::vector<std::string> pieces = {
      "/*", "*/", "~", "/*~", "/* ~", "/*\t~", "/*~+:", "/*~+", "+:", "+", ":", "A", "a", "E", "e", "E:A", "A:",
      "O:", ",:", ",", "-", "1", "12", "K", "T", "x", "q", " ", "  ", "\t", "\r", "*", "/", "XSF_LANGUAGE: C/C++",
      "/*~A*/", "/*~A:1*/", "/*~E:A1*/", "/*~+:c*/", "/*~-1*/", "/*~e*/", "/*~A12*/", "*/ ", "*/x"};
  std::mt19937 random(20240611);
  const auto line = [&](size_t pieces_count) {
    std::string out;
    for (size_t i = 0; i < pieces_count; ++i) out += pieces[random() % pieces.size()];
    return out;
  };
  // Texts of many lines, some repeated (files repeat their tag lines), the
  // last with or without its line feed.
  std::vector<std::string> texts;
  for (int i = 0; i < 150; ++i) {
    std::string text, previous;
    const size_t lines = 1 + random() % 30;
    for (size_t l = 0; l < lines; ++l) {
      const std::string next = random() % 8 == 0 && !previous.empty() ? previous : line(3 + random() % 120);
      text += next + (l + 1 < lines || random() % 2 ? "\n" : "");
      previous = next;
    }
    texts.push_back(std::move(text));
  }
  // Lines of one look-alike many times, which the search once asked about
  // to the end of the line each.
  for (const char* unit : {"/*~A:1*/", "/*~+:", "/*~+:a*/ ", "/* ~", "/*~x1", "/*~+:*/", "/* ~+:a", "/*~E:A1*/x",
                           "/*~e*/", "/*~+:1", " /*~K"}) {
    std::string text;
    while (text.size() < 2000) text += unit;
    texts.push_back(text + "\n");
    texts.push_back(text + "*/\n");
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (const TagKind mode : {kLegacy, kNumbered}) {
      for (const bool complete : {true, false}) {
        const std::vector<NearMiss> fast = FindNearMisses(text, mode, complete, 1000);
        const std::vector<NearMiss> full = FindNearMissesInFull(text, mode, complete, 1000);
        ASSERT_EQ(fast.size(), full.size()) << text;
        for (size_t i = 0; i < fast.size(); ++i) {
          EXPECT_EQ(fast[i].offset, full[i].offset) << text;
          EXPECT_EQ(fast[i].why, full[i].why) << text;
        }
      }
    }
  }
}

// The places that stood wrong: the end of a file after a trailing K tag,
// text after a K tag, and the caret after characters wider than a byte.
TEST(NearMiss, PlacesStandWhereTheTextIs) {
  EXPECT_EQ(Report(kHeader + "/*~A*/\nx;\n/*~E*/\n/*~K*/\n", kLegacy),
            "F:6:7: error: \"/*~K*/\" at line 6 must be followed by a comment line \"/*~+:...*/\", not by "
            "the end of the file\n/*~K*/\n      ^\n");
  EXPECT_EQ(Report(kHeader + "/*~K*/\n  x\n", kLegacy),
            "F:4:1: error: \"/*~K*/\" at line 3 must be followed by a comment line \"/*~+:...*/\", not by "
            "text \" \"\n  x\n^\n");
  EXPECT_EQ(CaretPadding("\t\xC3\xA4 = \"\xE6\x97\xA5\"; x", 13), "\t" + std::string(10, ' '));
  EXPECT_EQ(CaretPadding("a\xE4" "b", 2), "  ");    // Latin-1: one column a byte
  EXPECT_EQ(CaretPadding("e\xCC\x81x", 3), " ");     // a combining accent takes none
  EXPECT_EQ(CaretPadding("\xE6\x97\xA5", 1), " ");   // inside a character: bytes
}

// Line numbers count line feeds by steps of 64 KiB: places on both sides of
// a step, and in the step's last bytes, as a plain count finds them.
TEST(NearMiss, LinesCountedAcrossSteps) {
  std::string text;
  for (int i = 0; text.size() < 200 * 1024; ++i) text += std::string(static_cast<size_t>(i % 13), 'x') + "\n";
  LineIndex lines(text);
  for (size_t offset : {size_t{0}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{131071}, text.size() - 1,
                        text.size()}) {
    SCOPED_TRACE(offset);
    const size_t feeds = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
    const Place place = lines.At(offset);
    EXPECT_EQ(place.line, feeds + 1);
    const size_t start = offset == 0 ? 0 : text.rfind('\n', offset - 1) + 1;
    EXPECT_EQ(place.column, offset - start + 1);
  }
}

}  // namespace
}  // namespace k4t
