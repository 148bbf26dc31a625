/*
 * Checks which tokens the numbered-tag scanner makes of given bytes, and where they lie. Most
 * tests go through a translator and compare a printed form of its token sequence built by
 * Describe. The run test drives the scanner directly: it takes the tokens of Next as the
 * reference, splits the runs of NextRun back into characters and expects the same list for several
 * chunk sizes. The last tests cover which stream the scanner binds to, after the end of input, on
 * a first call and with two translators side by side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "io/scanner_input.h"
#include "numbered/numbered_scanner.h"
#include "numbered/numbered_translator.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// The tokens of `bytes` (the file's raw content) in a compact form: a run of
// TEXT_CHAR tokens is shown as chars"...", every other token by its name and
// its value.  A TEXT_CHAR that does not hold exactly one character shows as
// BAD_CHAR, so runs cannot hide a wrong value.
std::string Describe(NumberedTranslator& translator) {
  std::string out, run;
  // Has to come before any other token is printed, and once more after the loop, or the text would
  // appear behind the token that ended it or be lost.
  const auto flush = [&] {
    if (run.empty()) return;
    out += " chars\"" + run + "\"";
    run.clear();
  };
  // The bound makes a scanner that never reports the end fail its test instead of hanging it.
  for (int guard = 0; guard < 100000; ++guard) {
    const int token = translator.NextToken();
    if (token == kTagEnd) break;
    const std::string value = translator.TokenValue();
    if (token == TEXT_CHAR && value.size() == 1) {
      run += value;
      continue;
    }
    flush();
    switch (token) {
      // CR LF in the file must arrive as a single line feed too, so any other value is shown as
      // bad.
      case TEXT_NEWLINE: out += value == "\n" ? " NL" : " BAD_NL\"" + value + "\""; break;
      case TAG_BEGIN: out += " BEGIN"; break;
      case TAG_END: out += " END"; break;
      case TAG_COMMENT: out += " COMMENT\"" + value + "\""; break;
      case TAG_BEGIN_COMMENTED: out += " BEGIN_COMMENTED\"" + value + "\""; break;
      case TEXT_CHAR: out += " BAD_CHAR\"" + value + "\""; break;
      default: out += " UNKNOWN" + std::to_string(token); break;
    }
  }
  flush();
  // Every piece begins with a blank, and the first one is cut off. An empty result is returned as
  // it is, since substr(1) would throw on it.
  return out.empty() ? out : out.substr(1);
}

// Inside this unnamed namespace the plain name means the fixture; the scanner class itself has to
// be written k4t::NumberedScanner.
class NumberedScanner : public ::testing::Test {
 protected:
  // The reader lives only as long as this call. That is enough because Describe reads up to the
  // end of input, where the scanner drops its set-up and no longer goes on with this stream.
  std::string Scan(const std::string& bytes) {
    const std::string path = dir_.File("in.k4t");
    WriteBytes(path, bytes);
    TextReader reader;
    EXPECT_TRUE(reader.Open(path).ok);
    translator_.RestartScanner(&reader);
    return Describe(translator_);
  }

  ScratchDir dir_;
  NumberedTranslator translator_;
};

TEST_F(NumberedScanner, TokensOfTagsAndText) {
  const struct {
    const char* name;
    // Strings with a length, not plain literals, because one case holds a NUL; its input of 4 and
    // its result of 13 characters are given with their sizes.
    std::string input, tokens;
  } cases[] = {
      {"code", "int a;\n", "chars\"int a;\" NL"},
      {"empty input", "", ""},
      {"begin tag", "/*~A:12*/\n", "BEGIN NL"},
      {"begin tag with comment", "/*~A:12*/\n/*~+:Hello*/\n", "BEGIN_COMMENTED\"\tHello \""},
      {"begin tag with two comment lines, blanks kept", "/*~A:1*/\n/*~+:Hello*/\n  /*~+:World*/\nx\n",
       "BEGIN_COMMENTED\"\tHello \n  \tWorld \" chars\"x\" NL"},
      {"introducers become tabs before closers become blanks", "/*~A:1*/\n/*~+:a*/*~+:b*/\n",
       "BEGIN_COMMENTED\"\ta*\tb \""},
      {"comment run ends before an empty comment line", "/*~A:1*/\n/*~+:a*/\n/*~+:*/\nx\n",
       "BEGIN_COMMENTED\"\ta \" NL chars\"x\" NL"},
      {"comment run ends before a line with text after the closer",
       "/*~A:1*/\n/*~+:a*/\n/*~+:b*/ c\n", "BEGIN_COMMENTED\"\ta \" COMMENT\"/* b*/\" chars\" c\" NL"},
      {"empty comment right after the begin tag", "/*~A:12*/\n/*~+:*/\n", "BEGIN NL NL"},
      {"blank before the begin tag's line feed", "/*~A:1*/ \n/*~+:c*/\n",
       "BEGIN chars\" \" NL COMMENT\"/* c*/\" NL"},
      {"unclosed comment after a begin tag", "/*~A:1*/\n/*~+:x", "BEGIN NL chars\"/*~+:x\""},
      {"indented begin and end tags", "   /*~A:2*/\n\t/*~E:A2*/\n", "BEGIN NL END NL"},
      {"end tag keeps what follows", "/*~E:A12*/ \n", "END chars\" \" NL"},
      {"comment at the end of a code line", "x=1;/*~+:set x*/\n", "chars\"x=1;\" COMMENT\"/* set x*/\" NL"},
      {"comment up to the last closer of the line", "/*~+:a*/ b */\n", "COMMENT\"/* a*/ b */\" NL"},
      {"closer as the comment's text", "/*~+:*/*/\n", "COMMENT\"/* */*/\" NL"},
      {"indented comment keeps its blanks", "  \t/*~+:note*/\n", "COMMENT\"  \t/* note*/\" NL"},
      {"empty comment line", "x/*~+:*/\n", "chars\"x\" NL"},
      {"dropped tags take their line feeds",
       "/*~I:5*/\n/*~E:I5*/\n/*~F:3*/\n/*~XSF_LANGUAGE: C/C++*/\n/*~-7*/\n/*~K*/\n/*~T*/\n/*~,*/\n"
       "/*~C:1*/\n/*~L:2*/\n/*~U:3*/\n/*~,:4*/\n/*~O:B1*/\n/*~,:BC5*/\n/*~E:BC12*/\n",
       ""},
      {"indented dropped tag leaves nothing of its line", "a\n \t /*~K*/\nb\n", "chars\"a\" NL chars\"b\" NL"},
      {"dropped tag at a line end joins two lines", "x; /*~-1*/\ny;\n", "chars\"x;y;\" NL"},
      {"blank between closer and line feed", "/*~-1*/ \n", "chars\"/*~-1*/ \" NL"},
      {"dropped tag at the end of the file", "/*~K*/", "chars\"/*~K*/\""},
      {"letter A after E: needs digits only", "/*~E:AB12*/\n", "chars\"/*~E:AB12*/\" NL"},
      {"A is no letter of O:", "/*~O:A1*/\n", "chars\"/*~O:A1*/\" NL"},
      {"lower-case tag", "/*~a:1*/\n", "chars\"/*~a:1*/\" NL"},
      {"missing digits", "/*~A:*/\n/*~C:*/\n", "chars\"/*~A:*/\" NL chars\"/*~C:*/\" NL"},
      {"file ends inside a tag", "x\n/*~A:1", "chars\"x\" NL chars\"/*~A:1\""},
      {"blanks that start no tag", "   x /* c */\n", "chars\"   x /* c */\" NL"},
      {"CR LF and lone CR", "/*~I:5*/\r\na\rb\r\n", "chars\"a\rb\" NL"},
      {"NUL passes through", std::string("a\0b\n", 4), std::string("chars\"a\0b\" NL", 13)},
      {"Ctrl-Z ends the text", "a\n\x1a/*~A:1*/\n", "chars\"a\" NL"},
  };
  // All cases share one translator, so each also checks that a restart forgets the buffered text
  // and the remembered searches of the case before.
  for (const auto& c : cases) {
    EXPECT_EQ(c.tokens, Scan(c.input)) << c.name;
  }
}

TEST_F(NumberedScanner, LongRunsOfBlanksAndBrokenTags) {
  // Many tag starts on one line, one closer at its end: one comment.
  const std::string blanks(5000, ' ');
  std::string introducers;
  for (int i = 0; i < 2000; ++i) introducers += "/*~+:";
  std::string expected = "COMMENT\"" + blanks + "/* " + introducers.substr(5) + "*/\" NL";
  // Compared inside EXPECT_TRUE, so a failure does not print strings of some 15000 characters.
  EXPECT_TRUE(expected == Scan(blanks + introducers + "*/\n"));

  // Blank runs before broken tags, and tag starts with no closer: all text.
  std::string broken(3000, '\t');
  // Each of the 1000 starts is a failed attempt on the same line. The scanner remembers that the
  // line has no closer, so it need not search the rest again for each.
  for (int i = 0; i < 1000; ++i) broken += " /*~+:x";
  EXPECT_TRUE("chars\"" + broken + "\" NL" == Scan(broken + "\n"));
}

// A token with its place, a character of a run as a token of its own.
struct Placed {
  int code;
  std::string value;
  // Offsets into the decoded text, with end one past the last character.
  size_t start, end;
  bool operator==(const Placed& o) const {
    return code == o.code && value == o.value && start == o.start && end == o.end;
  }
};
// Lets a failed comparison of two token lists print codes, values and places.
std::ostream& operator<<(std::ostream& out, const Placed& t) {
  return out << t.code << "'" << t.value << "'@" << t.start << "-" << t.end;
}

// Whether only blanks, then perhaps "/" and "*", follow `at` in `text`: a
// tag may begin there in text not read yet, so a run stops before them.
bool OnlyATagStartFollows(std::string_view text, size_t at) {
  size_t end = text.size();
  if (end > at && text[end - 1] == '*') --end;
  if (end > at && text[end - 1] == '/') --end;
  while (end > at && IsTagBlank(text[end - 1])) --end;
  return end == at;
}

TEST(NumberedScannerRuns, RunsOverLongBlankRunsKeepTheirPlaces) {
  // Long runs of blanks in front of tags, of broken tags and of the end of
  // the input, read in chunks that end inside them again and again.
  std::vector<std::string> inputs;
  for (const std::string blank : {" ", "\t"}) {
    for (const size_t count : {size_t{1}, size_t{2}, size_t{9}, size_t{3000}}) {
      std::string blanks;
      for (size_t i = 0; i < count; ++i) blanks += blank;
      for (const char* after : {"/*~A:1*/\n", "/*~E:A1*/x\n", "/*~K*/\n", "/*~+:c*/\n", "/*~x\n", "/x", "/*",
                                "/", "*", "x", ""}) {
        inputs.push_back(blanks + after);
        // The second form puts the blanks behind other text, where a run must decide whether they
        // still belong to it or already to a tag, and then repeats them in front of "y".
        inputs.push_back("ab" + blanks + after + blanks + "y" + after);
      }
    }
  }
  // Tag starts without a closer on two long lines, the second of which ends with the input instead
  // of a line feed.
  std::string tildes;
  for (int i = 0; i < 300; ++i) tildes += " /*~";
  inputs.push_back(tildes + "\n" + tildes);
  for (const std::string& input : inputs) {
    // One more than the input, so a first chunk can hold all of it; the empty plan below counts on
    // that.
    SetScannerFirstChunk(input.size() + 1);
    SpanArena next_arena;
    TextReader whole;
    whole.OpenBytes(input);
    k4t::NumberedScanner next;
    next.Restart(&whole, next_arena);
    std::vector<Placed> single;
    // Where Next found a tag, the dropped ones too (Next goes past them).
    std::vector<size_t> tags;
    size_t last_end = 0;
    for (int code; (code = next.Next(next_arena)) != kTagEnd;) {
      if (next.token_start() != last_end) tags.push_back(last_end);
      if (code != TEXT_CHAR && code != TEXT_NEWLINE) tags.push_back(next.token_start());
      single.push_back({code, next_arena.ToString(next.value()), next.token_start(), next.token_end()});
      last_end = next.token_end();
    }
    if (next.token_start() != last_end) tags.push_back(last_end);  // at the end of the input
    for (const std::vector<size_t>& plan : {std::vector<size_t>{}, {1}, {7}, {5, 1, 64}}) {
      SCOPED_TRACE(input.substr(0, 40) + "... (" + std::to_string(input.size()) + " characters), chunks of " +
                   (plan.empty() ? std::string("all") : std::to_string(plan[0])));
      SetScannerChunkPlan(plan);
      SpanArena arena;
      TextReader in;
      in.OpenBytes(input);
      k4t::NumberedScanner scanner;
      scanner.Restart(&in, arena);
      std::vector<Placed> split;
      for (int code; (code = scanner.NextRun(arena)) != kTagEnd;) {
        const size_t start = scanner.token_start(), end = scanner.token_end();
        // A single character carries its value and is compared as it came, as are line feeds and
        // tags. A longer run has none.
        if (code != TEXT_CHAR || end - start == 1) {
          split.push_back({code, arena.ToString(scanner.value()), start, end});
          continue;
        }
        // The scanner's offsets can index the raw input because these inputs contain no CR LF or
        // Ctrl-Z, so decoding does not shift anything.
        for (size_t at = start; at < end; ++at) split.push_back({TEXT_CHAR, std::string(1, input[at]), at, at + 1});
        const std::string_view text = scanner.text();
        // The stopping place is checked only with the whole input at hand. In small chunks a run
        // may also end where the text read so far ends.
        if (plan.empty()) {
          EXPECT_TRUE(end == text.size() || text[end] == '\n' ||
                      std::find(tags.begin(), tags.end(), end) != tags.end() || OnlyATagStartFollows(text, end))
              << "run " << start << "-" << end;
        }
      }
      // Wherever the chunks cut the input, codes, values and places must match those of Next.
      EXPECT_EQ(split, single);
    }
  }
  // These settings outlive the scanners of this test, so they are put back for the tests that run
  // afterwards.
  SetScannerChunkPlan({});
  SetScannerFirstChunk(0);
}

TEST_F(NumberedScanner, EndOfInputRebindsToTheInputSlot) {
  const std::string first = dir_.File("first.k4t");
  const std::string second = dir_.File("second.k4t");
  WriteBytes(first, "a");
  WriteBytes(second, "b\n");
  TextReader one, two;
  ASSERT_TRUE(one.Open(first).ok);
  ASSERT_TRUE(two.Open(second).ok);

  // Binding to `one` must leave the slot alone: `two` waits there until the first stream has
  // ended.
  translator_.set_input(&two);
  translator_.RestartScanner(&one);
  EXPECT_EQ(TEXT_CHAR, translator_.NextToken());
  EXPECT_EQ("a", translator_.TokenValue());
  EXPECT_EQ(kTagEnd, translator_.NextToken());
  // After the end, the scanner sets itself up on the tag input stream.
  EXPECT_EQ("chars\"b\" NL", Describe(translator_));
  // Describe has used up `two` and the set-up is gone again, so this call binds to the same slot
  // once more and finds nothing left.
  EXPECT_EQ(kTagEnd, translator_.NextToken());
}

TEST_F(NumberedScanner, FirstCallSetsUpOnTheInputSlot) {
  const std::string path = dir_.File("in.k4t");
  WriteBytes(path, "/*~E:A1*/");
  TextReader reader;
  ASSERT_TRUE(reader.Open(path).ok);
  NumberedTranslator fresh;
  fresh.set_input(&reader);
  // The end tag is recognised without a line feed behind it, unlike the dropped tags.
  EXPECT_EQ("END", Describe(fresh));
}

TEST_F(NumberedScanner, TranslatorsScanIndependently) {
  const std::string a = dir_.File("a.k4t");
  const std::string b = dir_.File("b.k4t");
  WriteBytes(a, "ab");
  WriteBytes(b, "/*~A:1*/\n");
  TextReader in_a, in_b;
  ASSERT_TRUE(in_a.Open(a).ok);
  ASSERT_TRUE(in_b.Open(b).ok);
  NumberedTranslator other;
  translator_.RestartScanner(&in_a);
  EXPECT_EQ(TEXT_CHAR, translator_.NextToken());
  other.RestartScanner(&in_b);
  EXPECT_EQ(TAG_BEGIN, other.NextToken());
  // The other translator was restarted in between, which clears an arena. The "b" arrives only if
  // each translator has its own arena and position.
  EXPECT_EQ(TEXT_CHAR, translator_.NextToken());
  EXPECT_EQ("b", translator_.TokenValue());
  EXPECT_EQ(TEXT_NEWLINE, other.NextToken());
}

TEST(NumberedScannerProcess, NamedOperationsUseTheProcessTranslator) {
  ScratchDir dir;
  const std::string path = dir.File("in.k4t");
  WriteBytes(path, "/*~A:3*/\n");
  TextReader reader;
  ASSERT_TRUE(reader.Open(path).ok);
  RestartTagScanner(&reader);
  EXPECT_EQ(TAG_BEGIN, NextTagToken());
  EXPECT_EQ(TEXT_NEWLINE, NextTagToken());
  EXPECT_EQ("\n", ProcessNumberedTranslator().TokenValue());
  EXPECT_EQ(kTagEnd, NextTagToken());
  // The process-wide translator lives on after this test, so its memory is given back by hand.
  ProcessNumberedTranslator().ReleaseMemory();
}

}  // namespace
}  // namespace k4t
