#include "legacy/legacy_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/scanner_input.h"
#include "legacy/legacy_translator.h"

namespace k4t {
namespace {

// A token as a short readable word: tag names, "<" and ">" for comment
// open/close, the character itself for SOURCE_CHAR, "+:value" for a comment
// line.
std::string Word(int token, const std::string& value) {
  switch (token) {
    case TAG_DASH_NUMBER: return "-n";
    case TAG_DASH: return "-";
    case TAG_LANGUAGE: return "LANG";
    case TAG_T: return "T";
    case TAG_I: return "I";
    case TAG_O: return "O";
    case TAG_E: return "E";
    case TAG_A: return "A";
    case TAG_COMMENT_LINE: return "+:" + value;
    case TAG_F: return "F";
    case TAG_C: return "C";
    case TAG_K: return "K";
    case TAG_L: return "L";
    case TAG_U: return "U";
    case COMMENT_OPEN: return "<";
    case COMMENT_CLOSE: return ">";
    case SOURCE_CHAR: return value;
    default: return "?" + std::to_string(token);
  }
}

std::vector<std::string> Tokens(LegacyTranslator& tr, const std::string& text) {
  TextReader in;
  in.OpenBytes(text);
  tr.RestartScanner(&in);
  std::vector<std::string> out;
  for (int token; (token = tr.NextToken()) != 0;) out.push_back(Word(token, tr.TokenValue()));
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
    LegacyTranslator tr;
    EXPECT_EQ(Tokens(tr, c.input), c.tokens) << c.name;
  }
}

TEST(LegacyScanner, RunsHoldTheSourceCharactersOfSingleTokens) {
  // NextRun's runs, split into characters, are Next's tokens; a run holds
  // no '/' or '*' and no blanks in front of a '/', and at most `most`.  A
  // run is read from its place; one character also has it as its value.
  std::vector<std::string> inputs = {
      "int a = b * c / d;\n",
      "x  /*~A*/\n  y\t/*~+:c*/\n z  */ w /* v\n  /*~-*/\n",
      "/*~K*/\n/*~+:k*/\nab /**/ cd\n\t \t/*~E*/\n   ",
      "a /*~XSF_LANGUAGE: C/C++*/\nb  /*~T*/\nc/",
      "/*~-*/\n/*~-*/\nab  /*~T*/\n  /*~K*/\n /* /* x */\t/*~E*/\n",
  };
  // Runs are searched a word at a time: a '/' or '*' at every place in
  // and across words, next to bytes one off from them or with the top bit.
  const std::string filler = std::string("ab.0\x80\xff+") + '\0' + "\x2e\xaf\xaa)";
  for (size_t at = 0; at < 20; ++at) {
    for (const char* mark : {"/", "*", " /", "\t*"}) {
      inputs.push_back((filler + filler).substr(0, at) + mark + filler);
    }
  }
  LegacyTranslator tr;
  for (const std::string& input : inputs) {
    const V single = Tokens(tr, input);
    for (const size_t chunk : {size_t{0}, size_t{1}, size_t{3}}) {
      SetScannerFirstChunk(chunk);
      for (const size_t most : {size_t{1}, size_t{4}, size_t{1000}}) {
        TextReader in;
        in.OpenBytes(input);
        LegacyScanner scanner;
        SpanArena arena;
        scanner.Restart(&in, arena);
        V split;
        for (int token; (token = scanner.NextRun(arena, most)) != 0;) {
          if (token != SOURCE_CHAR) {
            split.push_back(Word(token, arena.ToString(scanner.value())));
            continue;
          }
          const std::string value(
              scanner.text().substr(scanner.token_start(), scanner.token_end() - scanner.token_start()));
          if (value.size() == 1) {
            EXPECT_EQ(arena.ToString(scanner.value()), value);
          }
          EXPECT_LE(value.size(), most) << input;
          if (value.size() > 1) {
            EXPECT_EQ(value.find_first_of("/*"), std::string::npos) << value;
          }
          for (const char c : value) split.push_back(std::string(1, c));
        }
        EXPECT_EQ(split, single) << input << ", first chunk " << chunk << ", most " << most;
      }
    }
  }
  SetScannerFirstChunk(0);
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
  EXPECT_EQ(Tokens(tr, std::string("a\0b", 3)), (V{"a", std::string(1, '\0'), "b"}));
}

TEST(LegacyScanner, RestartDiscardsTheEarlierFile) {
  LegacyTranslator tr;
  TextReader first;
  first.OpenBytes("abcdef");
  tr.RestartScanner(&first);
  tr.NextToken();
  EXPECT_EQ(Tokens(tr, "xy"), (V{"x", "y"}));
}

// Inputs that a run once looked at again and again: long runs of blanks in
// front of a '/' that begins no tag, of a tag, of other characters and of
// the end of the input, and long runs of '/', '*' and tag openers.
std::vector<std::string> LongRunInputs() {
  std::vector<std::string> out;
  for (const std::string blank : {" ", "\t", " \t"}) {
    for (const size_t count : {size_t{1}, size_t{2}, size_t{9}, size_t{300}}) {
      std::string blanks;
      for (size_t i = 0; i < count; ++i) blanks += blank;
      for (const char* after : {"/x", "/*x", "/*~x", "/*~A*/\n", "/*~+:c*/\n", "/*~Q*/\n", "/*~T*/\n", "x",
                                "*", "/", ""}) {
        out.push_back(blanks + after);
        out.push_back("ab" + blanks + after + blanks + "y" + after);
      }
    }
  }
  const auto repeated = [](const std::string& unit, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += unit;
    return text;
  };
  for (const char* unit : {"/", "*", "/*", "/*~", "*/", " /", " /x", "a /", "/*~+:", "/* ~", "\t/*~A*/"})
    out.push_back(repeated(unit, 200) + "\n" + repeated(unit, 200));
  return out;
}

// A token with its place, a character of a run as a token of its own.
struct Placed {
  std::string word;
  size_t start, end;
  bool operator==(const Placed& o) const { return word == o.word && start == o.start && end == o.end; }
};
std::ostream& operator<<(std::ostream& out, const Placed& t) {
  return out << t.word << "@" << t.start << "-" << t.end;
}

// Where NextRun's run from `start` ends, the text being read whole: before
// the first '/' or '*', less the blanks in front of a '/'; at `stop` (start
// plus `most`, at most the text's end), less its last blanks when nothing
// or a '/' follows them.  No run (start): Next's token comes.
size_t PlainRunEnd(std::string_view s, size_t start, size_t stop) {
  const auto blanks_start = [&](size_t at) {
    while (at > start && IsTagBlank(s[at - 1])) --at;
    return at;
  };
  size_t end = start;
  while (end < stop && s[end] != '/' && s[end] != '*') ++end;
  if (end < stop) return s[end] == '/' ? blanks_start(end) : end;
  if (end == start || !IsTagBlank(s[end - 1])) return end;
  size_t after = stop;
  while (after < s.size() && IsTagBlank(s[after])) ++after;
  return after == s.size() || s[after] == '/' ? blanks_start(stop) : stop;
}

TEST(LegacyScanner, RunsOverLongBlankRunsKeepTheirPlaces) {
  for (const std::string& input : LongRunInputs()) {
    SetScannerFirstChunk(input.size() + 1);
    TextReader whole;
    whole.OpenBytes(input);
    LegacyScanner next;
    SpanArena next_arena;
    next.Restart(&whole, next_arena);
    std::vector<Placed> single;
    for (int token; (token = next.Next(next_arena)) != 0;)
      single.push_back({Word(token, next_arena.ToString(next.value())), next.token_start(), next.token_end()});
    // Read whole, and in chunks that end inside the blanks and tags.
    for (const size_t chunk : {input.size() + 1, size_t{1}, size_t{7}}) {
      SetScannerFirstChunk(chunk);
      for (const size_t most : {size_t{1}, size_t{2}, size_t{3}, size_t{8}, size_t{1000}}) {
        SCOPED_TRACE(input + ", first chunk " + std::to_string(chunk) + ", most " + std::to_string(most));
        TextReader in;
        in.OpenBytes(input);
        LegacyScanner scanner;
        SpanArena arena;
        scanner.Restart(&in, arena);
        std::vector<Placed> split;
        for (;;) {
          // Before the first read there is no run to look for.
          const bool read = !scanner.text().empty();
          const int token = scanner.NextRun(arena, most);
          if (token == 0) break;
          const size_t start = scanner.token_start(), end = scanner.token_end();
          if (read && chunk > input.size()) {
            const std::string_view text = scanner.text();
            const size_t plain = PlainRunEnd(text, start, start + std::min(most, text.size() - start));
            if (plain > start) {
              EXPECT_EQ(token, SOURCE_CHAR);
              EXPECT_EQ(end, plain) << "run from " << start;
            }
          }
          if (token != SOURCE_CHAR) {
            split.push_back({Word(token, arena.ToString(scanner.value())), start, end});
            continue;
          }
          for (size_t at = start; at < end; ++at) split.push_back({std::string(1, input[at]), at, at + 1});
        }
        EXPECT_EQ(split, single);
      }
    }
  }
  SetScannerFirstChunk(0);
}

TEST(LegacyScanner, LongBlankRunsBeforeBrokenTagsStayLinear) {
  // Each blank would otherwise re-scan the whole run; this input is only a
  // correctness check (the time is watched by the benchmarks).
  std::string text(20000, ' ');
  text += "/*~Q*/\n";
  LegacyTranslator tr;
  const V tokens = Tokens(tr, text);
  ASSERT_EQ(tokens.size(), 20000u + 5u);
  EXPECT_EQ(tokens[20000], "<");
}

}  // namespace
}  // namespace k4t
