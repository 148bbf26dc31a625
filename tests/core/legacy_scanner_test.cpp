/*
 * Tests the scanner through the translator's token calls, on texts held in memory. Tokens restarts
 * the scanner on a text, reads it to the end and turns each token into a word, so that
 * expectations are plain lists of strings. A table covers the forms of tags and comments; the
 * tests after it cover line ends, the open-comment flag across runs, NUL characters, restarts and
 * long runs of blanks.
 */
#include "prep/legacy_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prep/legacy_translator.h"

namespace k4t {
namespace {

// A token as a short readable word: tag names, "<" and ">" for comment
// open/close, the character itself for SOURCE_CHAR, "+:value" for a comment
// line.
std::vector<std::string> Tokens(LegacyTranslator& tr, const std::string& text) {
  // The reader lives only for this call, so whoever scans again with the same translator has to
  // restart it first, as the next call of Tokens does.
  TextReader in;
  in.OpenBytes(text);
  tr.RestartScanner(&in);
  std::vector<std::string> out;
  // NextToken gives 0 after a read error too, so a failed read would show as a list that is too
  // short.
  for (int token; (token = tr.NextToken()) != 0;) {
    switch (token) {
      case TAG_DASH_NUMBER: out.push_back("-n"); break;
      case TAG_DASH: out.push_back("-"); break;
      case TAG_LANGUAGE: out.push_back("LANG"); break;
      case TAG_T: out.push_back("T"); break;
      case TAG_I: out.push_back("I"); break;
      case TAG_O: out.push_back("O"); break;
      case TAG_E: out.push_back("E"); break;
      case TAG_A: out.push_back("A"); break;
      case TAG_COMMENT_LINE: out.push_back("+:" + tr.TokenValue()); break;
      case TAG_F: out.push_back("F"); break;
      case TAG_C: out.push_back("C"); break;
      case TAG_K: out.push_back("K"); break;
      case TAG_L: out.push_back("L"); break;
      case TAG_U: out.push_back("U"); break;
      case COMMENT_OPEN: out.push_back("<"); break;
      case COMMENT_CLOSE: out.push_back(">"); break;
      case SOURCE_CHAR: out.push_back(tr.TokenValue()); break;
      // An unknown code stays visible with its number and makes the comparison fail.
      default: out.push_back("?" + std::to_string(token));
    }
  }
  return out;
}

using V = std::vector<std::string>;

TEST(LegacyScanner, TokenSequences) {
  const struct {
    const char* name;
    std::string input;
    V tokens;
  } cases[] = {
      {"code", "int a;\n", {"i", "n", "t", " ", "a", ";", "\n"}},
      {"tag", "/*~A*/\n", {"A"}},
      {"indented tag", "   /*~A*/\n", {"A"}},
      {"tab indented", "\t /*~E*/\n", {"E"}},
      {"blank before line feed", "/*~A*/ \n", {"<", "~", "A", ">", " ", "\n"}},
      {"lower-case letter", "/*~a*/\n", {"<", "~", "a", ">", "\n"}},
      {"numbered tag", "/*~A:1*/\n", {"<", "~", "A", ":", "1", ">", "\n"}},
      {"tag at end without line feed", "/*~E*/", {"<", "~", "E", ">"}},
      {"dropped tag joins lines", "x /*~T*/\ny\n", {"x", "y", "\n"}},
      {"language header dropped", "/*~XSF_LANGUAGE: C/C++*/\n", {}},
      {"other language is a comment", "/*~XSF_LANGUAGE: C++*/\n",
       {"<", "~", "X", "S", "F", "_", "L", "A", "N", "G", "U", "A", "G", "E", ":", " ", "C", "+",
        "+", ">", "\n"}},
      {"dash number dropped", "/*~-12*/\n", {}},
      {"dash number in comment", "/*\n/*~-12*/\n", {"<", "\n", "-n"}},
      {"broken dash number", "/*~-1a*/\n", {"<", "~", "-", "1", "a", ">", "\n"}},
      {"nested open dropped", "/* x /* y */ z */\n",
       {"<", " ", "x", " ", " ", "y", " ", ">", " ", "z", " ", ">", "\n"}},
      {"close without open", "*//*\n", {">", "<", "\n"}},
      {"tag ends open comment", "/* a/*~A*/\n", {"<", " ", "a", "A"}},
      {"comment line", "  /*~+:  Hallo Welt */\n", {"+:  Hallo Welt \n"}},
      {"empty comment line", "/*~+:*/\n", {"+:\n"}},
      {"comment line to last close", "/*~+:a*/b*/\n", {"+:a*/b\n"}},
      {"comment line without close", "/*~+:a\n", {"<", "~", "+", ":", "a", "\n"}},
      {"T O - inside comment", "/*\n/*~T*/\n/*\n/*~O*/\n/*\n/*~-*/\n",
       {"<", "\n", "T", "<", "\n", "O", "<", "\n", "-"}},
      {"all always-delivered tags", "/*~I*/\n/*~F*/\n/*~C*/\n/*~K*/\n/*~L*/\n/*~U*/\n",
       {"I", "F", "C", "K", "L", "U"}},
      {"cr is ordinary", "a\rb\n", {"a", "\r", "b", "\n"}},
      {"empty input", "", {}},
  };
  for (const auto& c : cases) {
    // A new translator for each case keeps a failure from depending on the cases before it.
    LegacyTranslator tr;
    EXPECT_EQ(Tokens(tr, c.input), c.tokens) << c.name;
  }
}

TEST(LegacyScanner, CrLfInputScansLikeLf) {
  LegacyTranslator tr;
  EXPECT_EQ(Tokens(tr, "/*~A*/\r\nx\r\n"), (V{"A", "x", "\n"}));
}

TEST(LegacyScanner, OpenCommentFlagLifecycle) {
  LegacyTranslator tr;
  Tokens(tr, "/* a\n");
  EXPECT_TRUE(tr.scanner().comment_open());  // the run ended inside a comment
  // A restart clears it: "/*" opens a comment again.
  EXPECT_EQ(Tokens(tr, "/*x*/"), (V{"<", "x", ">"}));
  EXPECT_FALSE(tr.scanner().comment_open());
}

TEST(LegacyScanner, NulIsAnOrdinaryCharacter) {
  LegacyTranslator tr;
  // The explicit length is needed, as a string built from the bare literal would end at the NUL.
  EXPECT_EQ(Tokens(tr, std::string("a\0b", 3)), (V{"a", std::string(1, '\0'), "b"}));
}

TEST(LegacyScanner, RestartDiscardsTheEarlierFile) {
  LegacyTranslator tr;
  TextReader first;
  first.OpenBytes("abcdef");
  tr.RestartScanner(&first);
  // Takes one character of six, so that unread text is left for the restart to discard.
  tr.NextToken();
  EXPECT_EQ(Tokens(tr, "xy"), (V{"x", "y"}));
}

TEST(LegacyScanner, LongBlankRunsBeforeBrokenTagsStayLinear) {
  // Each blank would otherwise re-scan the whole run; this input is only a
  // correctness check (the time is watched by the benchmarks).
  std::string text(20000, ' ');
  text += "/*~Q*/\n";
  LegacyTranslator tr;
  const V tokens = Tokens(tr, text);
  // Stops the test here if the count is wrong, as the next line reads index 20000.
  ASSERT_EQ(tokens.size(), 20000u + 5u);
  EXPECT_EQ(tokens[20000], "<");
}

}  // namespace
}  // namespace k4t
