#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "io/scanner_input.h"
#include "numbered/numbered_translator.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

const std::string kHead = "/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n";
const std::string kTail = "\n/* VarnoKIT ) */";

struct Outcome {
  int result;
  std::string output;  // the file's bytes
  std::string error;   // the run's error ("parse error", ...)
};

// Every case runs through both engines: the fast engine and the generated
// parser; each run must be decided by the engine it asked for.
class NumberedTranslation : public ::testing::TestWithParam<Engine> {
 protected:
  RunOptions Options() const {
    RunOptions options;
    options.engine = GetParam();
    return options;
  }

  // Translates the raw file bytes `input` with the fixture's translator.
  Outcome TranslateBytes(const std::string& input, const std::string& name = "in.k4t") {
    const std::string in_path = dir_.File(name);
    const std::string out_path = dir_.File(name + ".out");
    WriteBytes(in_path, input);
    TextReader in;
    TextWriter out;
    EXPECT_TRUE(in.Open(in_path).ok);
    EXPECT_TRUE(out.Open(out_path).ok);
    const TranslateOutcome run = translator_.Translate(in, out, Options());
    EXPECT_EQ(GetParam(), run.engine) << "the run was decided by the engine it asked for";
    in.Close();
    EXPECT_TRUE(out.Close().ok);
    return {run.result, ReadBytes(out_path), run.error};
  }
  // The same for text written with line feeds; stored as CR LF.
  Outcome Translate(const std::string& text) { return TranslateBytes(Crlf(text)); }

  ScratchDir dir_;
  NumberedTranslator translator_;
};

TEST_P(NumberedTranslation, WorkedExample) {
  const std::string input = ReadBytes(K4T_SOURCE_DIR "/examples/numbered/worked_example.k4t");
  ASSERT_FALSE(input.empty());
  const Outcome got = TranslateBytes(input);
  EXPECT_EQ(kNumberedAccepted, got.result);
  EXPECT_EQ("", got.error);
  const std::string expected =
      "/* VarnoKIT V7.5 */\r\n"
      "/* VarnoKIT ( 0 */\r\n"
      "/* VarnoKIT ( 0 \r\n"
      "\tMain  */\r\n"
      "int main(void)\r\n"
      "{\r\n"
      "/* VarnoKIT (0\r\n"
      " */\r\n"
      "   puts(x);\r\n"
      "/* VarnoKIT ) */\r\n"
      "   if (a) b();/* call b*/\r\n"
      "}\r\n"
      "/* VarnoKIT ) */\r\n"
      "\r\n"
      "/* VarnoKIT ) */";
  EXPECT_EQ(expected, got.output);
}

TEST_P(NumberedTranslation, NestedBlocksExample) {
  const Outcome got = TranslateBytes(ReadBytes(K4T_SOURCE_DIR "/examples/numbered/nested_blocks.k4t"));
  EXPECT_EQ(kNumberedAccepted, got.result);
  const std::string body =
      "#include <stdio.h>\n"
      "\n"
      "/* VarnoKIT ( 0 \n"
      "\tZaehler \n"
      "\t  zaehlt bis n  */\n"
      "static void count(int n)\n"
      "{\n"
      "  int i;\n"
      "  for (i = 0; i < n; ++i) {\n"
      "/* VarnoKIT (0\n */\n"
      "    printf(\"%d\\n\", i); /* eine Zahl*/\n"
      "/* VarnoKIT ) */\n"
      "  }\n"
      "}\n"
      "/* VarnoKIT ) */\n"
      "\n"
      "/* VarnoKIT (0\n */ \n"
      "/* Hauptprogramm*/\n"
      "int main(void)\n"
      "{\n"
      "  count(3);\n"
      "  return 0;\n"
      "}\n"
      "/* VarnoKIT ) */\n";
  EXPECT_EQ(Crlf(kHead + body + kTail), got.output);
}

TEST_P(NumberedTranslation, AcceptedInputs) {
  const struct {
    const char* name;
    std::string input, body;
  } cases[] = {
      {"code", "int a;\n", "int a;\n"},
      {"no final line feed", "x", "x"},
      {"nested blocks", "/*~A:1*/\n/*~A:2*/\nx;\n/*~E:A2*/\n/*~E:A1*/\n",
       "/* VarnoKIT (0\n */\n/* VarnoKIT (0\n */\nx;\n/* VarnoKIT ) */\n/* VarnoKIT ) */\n"},
      {"numbers are not compared", "/*~A:7*/\nx\n/*~E:A3*/\n", "/* VarnoKIT (0\n */\nx\n/* VarnoKIT ) */\n"},
      {"block with a two-line comment", "/*~A:1*/\n/*~+:eins*/\n/*~+:zwei*/\nx;\n/*~E:A1*/\n",
       "/* VarnoKIT ( 0 \n\teins \n\tzwei  */\nx;\n/* VarnoKIT ) */\n"},
      {"block on one line", "a/*~A:1*/b/*~E:A1*/c\n", "a/* VarnoKIT (0\n */b/* VarnoKIT ) */c\n"},
      {"blank after the begin tag keeps the comment a comment", "/*~A:1*/ \n/*~+:c*/\nx\n/*~E:A1*/\n",
       "/* VarnoKIT (0\n */ \n/* c*/\nx\n/* VarnoKIT ) */\n"},
      {"only a comment tag", "/*~+:note*/\n", "/* note*/\n"},
      {"dropped tags vanish with their lines", "/*~XSF_LANGUAGE: C/C++*/\n  /*~K*/\nx; /*~-1*/\ny;\n",
       "x;y;\n"},
      {"broken tags are text", "/*~E:AB1*/\n/*~a:1*/\n", "/*~E:AB1*/\n/*~a:1*/\n"},
  };
  for (const auto& c : cases) {
    const Outcome got = Translate(c.input);
    EXPECT_EQ(kNumberedAccepted, got.result) << c.name;
    EXPECT_EQ(Crlf(kHead + c.body + kTail), got.output) << c.name;
    EXPECT_EQ("", got.error) << c.name;
  }
}

TEST_P(NumberedTranslation, SyntaxErrors) {
  const struct {
    const char* name;
    std::string input, output;
  } cases[] = {
      {"empty input", "", ""},
      {"only dropped tags", "/*~XSF_LANGUAGE: C/C++*/\n/*~I:1*/\n", ""},
      {"begin tag without end tag", "/*~A:1*/\nx;\n", ""},
      {"end tag first", "/*~E:A1*/\nx;\n", ""},
      {"empty block body", "/*~A:1*/\n/*~+:c*/\n/*~E:A1*/", ""},
      {"end tag right after the begin tag", "x\n/*~A:1*//*~E:A1*/\n", ""},
      {"end tag with no block open after a block", "/*~A:1*/\nx\n/*~E:A1*/\n/*~E:A2*/\ny\n",
       Crlf(kHead + "/* VarnoKIT (0\n */\nx\n/* VarnoKIT ) */\n" + kTail)},
      // An end tag with no block open after some items: the translation of
      // what came before it is written first.
      {"end tag with no block open after items", "a;\n/*~E:A1*/\nb;",
       Crlf(kHead + "a;\n" + kTail)},
  };
  for (const auto& c : cases) {
    const Outcome got = Translate(c.input);
    EXPECT_EQ(kNumberedSyntaxError, got.result) << c.name;
    EXPECT_EQ("parse error", got.error) << c.name;
    EXPECT_EQ(c.output, got.output) << c.name;
  }
}

TEST_P(NumberedTranslation, StackLimitOfLines) {
  std::string lines;
  for (int i = 0; i < 14999; ++i) lines += "x\n";
  Outcome got = Translate(lines);
  EXPECT_EQ(kNumberedAccepted, got.result);
  EXPECT_TRUE(Crlf(kHead + lines + kTail) == got.output);

  got = Translate(lines + "x\n");
  EXPECT_EQ(kNumberedStackOverflow, got.result);
  EXPECT_EQ("parser stack overflow", got.error);
  EXPECT_EQ("", got.output);
}

TEST_P(NumberedTranslation, StackLimitOfOneLine) {
  const std::string line(29998, 'x');
  Outcome got = Translate(line);
  EXPECT_EQ(kNumberedAccepted, got.result);
  EXPECT_TRUE(Crlf(kHead) + line + Crlf(kTail) == got.output);

  got = Translate(line + "x");
  EXPECT_EQ(kNumberedStackOverflow, got.result);
  EXPECT_EQ("parser stack overflow", got.error);
  EXPECT_EQ("", got.output);
}

std::string Repeat(const std::string& unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

TEST_P(NumberedTranslation, StackLimitsAtExactCounts) {
  // Each input is accepted at `n` and overflows at n + 1.
  const struct {
    const char* name;
    std::string (*make)(int n);
    int n;
  } cases[] = {
      // Two entries per line, and the last line's characters over them.
      {"lines of 100 characters", [](int n) { return Repeat(std::string(100, 'w') + "\n", n); }, 14950},
      {"a long line after short ones",
       [](int n) { return Repeat("s\n", 10000) + std::string(static_cast<size_t>(n), 'l') + "\n"; }, 9998},
      {"comment lines", [](int n) { return Repeat("/*~+:c*/\n", n); }, 14999},
      // One entry per open block; the end tag goes over its begin tag and list.
      {"nested blocks",
       [](int n) { return Repeat("/*~A:1*/", n) + "x" + Repeat("/*~E:A1*/", n); }, 29996},
      {"nested captioned blocks",
       [](int n) { return Repeat("/*~A:1*/\n/*~+:k*/\n", n) + "x" + Repeat("/*~E:A1*/", n); }, 29996},
      {"blocks in a row", [](int n) { return Repeat("/*~A:1*/b/*~E:A1*/", n); }, 29996},
      {"a block after many lines",
       [](int n) { return Repeat("s\n", n) + "/*~A:1*/b/*~E:A1*/"; }, 14997},
      {"dropped tags inside a run",
       [](int n) { return Repeat("ab/*~T*/\n", n / 2) + (n % 2 ? "c" : ""); }, 29998},
  };
  // With the usual chunks and with tiny ones, whose ends fall everywhere.
  for (const size_t chunk : {size_t{0}, size_t{7}}) {
    SetScannerFirstChunk(chunk);
    for (const auto& c : cases) {
      Outcome got = Translate(c.make(c.n));
      EXPECT_EQ(kNumberedAccepted, got.result) << c.name << " at " << c.n << ", chunk " << chunk;
      got = Translate(c.make(c.n + 1));
      EXPECT_EQ(kNumberedStackOverflow, got.result) << c.name << " at " << c.n + 1 << ", chunk " << chunk;
      EXPECT_EQ("parser stack overflow", got.error) << c.name;
      EXPECT_TRUE(got.output.empty()) << c.name;
    }
  }
  SetScannerFirstChunk(0);
}

TEST_P(NumberedTranslation, SameTranslationWhateverTheChunkSize) {
  // Tags, their blanks and their comment lines across the ends of chunks.
  const std::string input = Crlf(
      "a  /*~A:1*/\n  /*~+:eins*/\n\t/*~+:zwei*/\nx /*~T*/\ny/*~+:c*/\n"
      "  /*~E:A1*/ z /*~X*/ /*~,:B1*/\n/*~A:2*/q/*~E:A2*/\n" + std::string(40, ' ') + "end\n");
  const Outcome whole = TranslateBytes(input);
  ASSERT_EQ(kNumberedAccepted, whole.result);
  for (size_t chunk = 1; chunk <= 48; ++chunk) {
    SetScannerFirstChunk(chunk);
    const Outcome got = TranslateBytes(input);
    EXPECT_EQ(whole.result, got.result) << "first chunk " << chunk;
    EXPECT_EQ(whole.output, got.output) << "first chunk " << chunk;
  }
  SetScannerFirstChunk(0);
}

TEST_P(NumberedTranslation, MegabytesWithinTheLineLimit) {
  // Long lines cost no stack once they end: a few megabytes convert.
  const std::string line = std::string(200, 'c') + "\n";
  std::string text;
  for (int i = 0; i < 5000; ++i) text += line;
  const Outcome got = Translate(text);
  EXPECT_EQ(kNumberedAccepted, got.result);
  EXPECT_TRUE(Crlf(kHead + text + kTail) == got.output);
}

TEST_P(NumberedTranslation, FailedFileThenGoodFile) {
  std::string unread;
  for (int i = 0; i < 100; ++i) unread += "/*~A:1*/\nrest\n";
  Outcome got = Translate("/*~E:A1*/\n" + unread);
  EXPECT_EQ(kNumberedSyntaxError, got.result);

  got = Translate("good;\n");
  EXPECT_EQ(kNumberedAccepted, got.result);
  EXPECT_EQ(Crlf(kHead + "good;\n" + kTail), got.output);

  // Also after an overflow, with the stacks full.
  got = Translate(std::string(30000, 'o'));
  EXPECT_EQ(kNumberedStackOverflow, got.result);
  got = Translate("/*~A:1*/\nz\n/*~E:A1*/\n");
  EXPECT_EQ(kNumberedAccepted, got.result);
  EXPECT_EQ(Crlf(kHead + "/* VarnoKIT (0\n */\nz\n/* VarnoKIT ) */\n" + kTail), got.output);
}

TEST_P(NumberedTranslation, MissingStreamsFailWithoutTranslating) {
  NumberedTranslator bare;
  const TranslateOutcome run = bare.ParseSlots(Options());
  EXPECT_EQ(kNumberedInputError, run.result);
  EXPECT_FALSE(bare.input_status().ok);
  EXPECT_EQ("no input stream", run.error);
}

#ifndef _WIN32
TEST_P(NumberedTranslation, ReadErrorFailsTheRun) {
  // Reading a directory fails on POSIX systems after a successful open.
  TextReader in;
  ASSERT_TRUE(in.Open(dir_.path().string()).ok);
  const std::string out_path = dir_.File("out.k4t");
  TextWriter out;
  ASSERT_TRUE(out.Open(out_path).ok);
  const TranslateOutcome run = translator_.Translate(in, out, Options());
  EXPECT_EQ(kNumberedInputError, run.result);
  EXPECT_FALSE(translator_.input_status().ok);
  EXPECT_EQ("read error", run.error);
  EXPECT_TRUE(out.Close().ok);
  EXPECT_EQ("", ReadBytes(out_path));
}
#endif

TEST_P(NumberedTranslation, ProcessTranslatorRunsTheNamedOperation) {
  const std::string in_path = dir_.File("p.k4t");
  const std::string out_path = dir_.File("p.out");
  WriteBytes(in_path, "p;\r\n");
  TextReader in;
  TextWriter out;
  ASSERT_TRUE(in.Open(in_path).ok);
  ASSERT_TRUE(out.Open(out_path).ok);
  NumberedTranslator& process = ProcessNumberedTranslator();
  process.set_input(&in);
  process.set_output(&out);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(kNumberedAccepted, ParseNumberedTags());
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout()) << "no print on success";
  process.set_input(nullptr);
  process.set_output(nullptr);
  ASSERT_TRUE(out.Close().ok);
  EXPECT_EQ(Crlf(kHead + "p;\n" + kTail), ReadBytes(out_path));

  // Only the process-wide operation prints its error, on standard output.
  WriteBytes(in_path, "/*~E:A1*/\r\n");
  ASSERT_TRUE(in.Open(in_path).ok);
  ASSERT_TRUE(out.Open(out_path).ok);
  process.set_input(&in);
  process.set_output(&out);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(kNumberedSyntaxError, ParseNumberedTags());
  EXPECT_EQ("Fehler: parse error", ::testing::internal::GetCapturedStdout());
  process.set_input(nullptr);
  process.set_output(nullptr);
  ASSERT_TRUE(out.Close().ok);
  process.ReleaseMemory();
}

INSTANTIATE_TEST_SUITE_P(Engines, NumberedTranslation,
                         ::testing::Values(Engine::kFast, Engine::kParser),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           return info.param == Engine::kFast ? "FastEngine" : "Parser";
                         });

}  // namespace
}  // namespace k4t
