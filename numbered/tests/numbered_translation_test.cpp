#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "io/scanner_input.h"
#include "numbered/numbered_translator.h"
#include "tests/support/cases.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::CaseKind;
using testing::Crlf;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

const std::string kHead = "/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n";
const std::string kTail = "\n/* VarnoKIT ) */";

// The input of the shared case `name` (tests/cases/numbered/).
const std::string& Input(const std::string& name) { return testing::CaseBytes(CaseKind::kNumbered, name); }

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
    const char* name;  // of the case
    std::string body;
  } cases[] = {
      {"code_line", "int a;\n"},
      {"no_final_line_feed", "x"},
      {"nested", "/* VarnoKIT (0\n */\n/* VarnoKIT (0\n */\nx;\n/* VarnoKIT ) */\n/* VarnoKIT ) */\n"},
      {"numbers_are_not_compared", "/* VarnoKIT (0\n */\nx\n/* VarnoKIT ) */\n"},
      {"block_with_a_two_line_comment", "/* VarnoKIT ( 0 \n\teins \n\tzwei  */\nx;\n/* VarnoKIT ) */\n"},
      {"block_on_one_line", "a/* VarnoKIT (0\n */b/* VarnoKIT ) */c\n"},
      // The blank keeps the comment a comment.
      {"blank_after_the_begin_tag", "/* VarnoKIT (0\n */ \n/* c*/\nx\n/* VarnoKIT ) */\n"},
      {"only_a_comment_tag", "/* note*/\n"},
      {"dropped_tags_vanish_with_their_lines", "x;y;\n"},
      {"broken_tags_are_text", "/*~E:AB1*/\n/*~a:1*/\n"},
  };
  for (const auto& c : cases) {
    const Outcome got = Translate(Input(c.name));
    EXPECT_EQ(kNumberedAccepted, got.result) << c.name;
    EXPECT_EQ(Crlf(kHead + c.body + kTail), got.output) << c.name;
    EXPECT_EQ("", got.error) << c.name;
  }
}

TEST_P(NumberedTranslation, SyntaxErrors) {
  const struct {
    const char* name;  // of the case
    std::string output;
  } cases[] = {
      {"empty", ""},
      {"only_dropped_tags", ""},
      {"open_block", ""},  // a begin tag without its end tag
      {"end_tag_first", ""},
      {"empty_block_body", ""},
      {"end_tag_right_after_the_begin_tag", ""},
      {"end_tag_with_no_block_open_after_a_block",
       Crlf(kHead + "/* VarnoKIT (0\n */\nx\n/* VarnoKIT ) */\n" + kTail)},
      // An end tag with no block open after some items: the translation of
      // what came before it is written first.
      {"stray_end", Crlf(kHead + "a;\n" + kTail)},
  };
  for (const auto& c : cases) {
    const Outcome got = Translate(Input(c.name));
    EXPECT_EQ(kNumberedSyntaxError, got.result) << c.name;
    EXPECT_EQ("parse error", got.error) << c.name;
    EXPECT_EQ(c.output, got.output) << c.name;
  }
}

TEST_P(NumberedTranslation, StackLimitOfLines) {
  const std::string& lines = Input("lines_14999");
  Outcome got = Translate(lines);
  EXPECT_EQ(kNumberedAccepted, got.result);
  EXPECT_TRUE(Crlf(kHead + lines + kTail) == got.output);

  got = Translate(Input("lines_15000"));
  EXPECT_EQ(kNumberedStackOverflow, got.result);
  EXPECT_EQ("parser stack overflow", got.error);
  EXPECT_EQ("", got.output);
}

TEST_P(NumberedTranslation, StackLimitOfOneLine) {
  const std::string& line = Input("chars_29998");
  Outcome got = Translate(line);
  EXPECT_EQ(kNumberedAccepted, got.result);
  EXPECT_TRUE(Crlf(kHead) + line + Crlf(kTail) == got.output);

  got = Translate(Input("chars_29999"));
  EXPECT_EQ(kNumberedStackOverflow, got.result);
  EXPECT_EQ("parser stack overflow", got.error);
  EXPECT_EQ("", got.output);
}

TEST_P(NumberedTranslation, StackLimitsAtExactCounts) {
  // Each input is accepted at its count and overflows one step over it.
  const struct {
    const char* accepted;
    const char* overflows;
  } cases[] = {
      {"lines_of_100_characters_14950", "lines_of_100_characters_14951"},
      {"a_long_line_after_short_ones_9998", "a_long_line_after_short_ones_9999"},
      {"comment_lines_14999", "comment_lines_15000"},
      {"nested_blocks_29996", "nested_blocks_29997"},
      {"nested_captioned_blocks_29996", "nested_captioned_blocks_29997"},
      {"blocks_in_a_row_29996", "blocks_in_a_row_29997"},
      {"a_block_after_lines_14997", "a_block_after_lines_14998"},
      {"dropped_tags_inside_a_run_29998", "dropped_tags_inside_a_run_29999"},
  };
  // With the usual chunks and with tiny ones, whose ends fall everywhere.
  for (const size_t chunk : {size_t{0}, size_t{7}}) {
    SetScannerFirstChunk(chunk);
    for (const auto& c : cases) {
      Outcome got = Translate(Input(c.accepted));
      EXPECT_EQ(kNumberedAccepted, got.result) << c.accepted << ", chunk " << chunk;
      got = Translate(Input(c.overflows));
      EXPECT_EQ(kNumberedStackOverflow, got.result) << c.overflows << ", chunk " << chunk;
      EXPECT_EQ("parser stack overflow", got.error) << c.overflows;
      EXPECT_TRUE(got.output.empty()) << c.overflows;
    }
  }
  SetScannerFirstChunk(0);
}

TEST_P(NumberedTranslation, SameTranslationWhateverTheChunkSize) {
  // Tags, their blanks and their comment lines across the ends of chunks.
  const std::string input = Crlf(Input("tags_across_chunk_ends"));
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
