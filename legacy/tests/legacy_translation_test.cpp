/*
 * Feeds shared case inputs to PreParser through real scratch files and compares the translated
 * text, the verdict and the error text with fixed expectations. The parameterised tests run once
 * with the fast engine and once with the generated parser, so both are held to the same results.
 * Their fixture writes the input, calls Parse, reads the output back and turns it into line-feed
 * text for comparison. Two plain tests at the end cover the text form of MakeLineComment and the
 * named operations on the process-wide translator. The chunk size set by some tests outlives them,
 * so they put it back to 0 when done.
 */
#include <gtest/gtest.h>

#include <string>

#include "io/scanner_input.h"
#include "legacy/legacy_translator.h"
#include "io/services.h"
#include "legacy/preparser.h"
#include "tests/support/cases.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::CaseKind;
using testing::Crlf;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// The frame the translator puts around a file's text even when the input has no tags: "int a;"
// comes out between these two texts. A syntax error that stops the parse early leaves out the
// frame too.
const std::string kHead = "/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n";
const std::string kTail = "/* VarnoKIT ) */\n";

// The input of the shared case `name` (tests/cases/legacy/).
const std::string& Input(const std::string& name) { return testing::CaseBytes(CaseKind::kLegacy, name); }

// `error` is the translator's last error text, which is never cleared, so it may stem from an
// earlier Translate in the same test. `error_reported` speaks for this run alone.
struct Outcome {
  bool accepted;
  std::string output;  // as text: CR LF turned back into LF
  std::string error;
  bool error_reported;
};

// Every case runs through both engines: the fast engine and the generated
// parser; each run must be decided by the engine it asked for.
class LegacyTranslation : public ::testing::TestWithParam<Engine> {
 protected:
  LegacyTranslation() = default;

  // Calls within a test share one translator and the same two paths, so a run's output replaces
  // that of the run before. PreParser's default of letting partial text land is left on; the tests
  // of refused inputs that still give output depend on it.
  Outcome Translate(const std::string& text) {
    const std::string in = dir_.File("in.k4t");
    const std::string out = dir_.File("out.k4t");
    WriteBytes(in, Crlf(text));
    const PreParseRun run = pre_.Parse(in, out);
    EXPECT_EQ(GetParam(), run.engine) << "the run was decided by the engine it asked for";
    std::string bytes = ReadBytes(out);
    std::string lf;
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Drops a CR only in front of a line feed; a lone CR stays in the text.
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
      lf += bytes[i];
    }
    // Converting back must give the same bytes. A stored "a\r\nb\n" would become "a\nb\n" and then
    // "a\r\nb\r\n", and the difference shows the bare line feed.
    EXPECT_EQ(Crlf(lf), bytes) << "every line feed is stored as CR LF";
    return {run.accepted, lf, pre_.GetErrorMessage(), run.error_reported};
  }
  // Parse names the input by the path it was given, so this is the path the error texts end with.
  std::string InPath() const { return dir_.File("in.k4t"); }

  // `pre_` keeps a reference to `translator_`, so the translator must be declared first: it is
  // then built before the pre-parser and destroyed after it.
  ScratchDir dir_;
  LegacyTranslator translator_;
  PreParser pre_{translator_, SystemServices().files, SystemServices().paths, GetParam()};
};

TEST_P(LegacyTranslation, AcceptedInputs) {
  const struct {
    const char* name;  // of the case
    std::string body;
  } cases[] = {
      {"code_line", "int a;\n"},
      {"a_block", "/* VarnoKIT ( 0 */\nx;\n/* VarnoKIT ) */\n"},
      {"caption_block", "/* VarnoKIT ( 0\n eins\nzwei\n */\nx;\n/* VarnoKIT ) */\n"},
      {"indented_a_block", "/* VarnoKIT ( 0 */\n  x;\n/* VarnoKIT ) */\n"},
      {"k_comment", "/* Zeile\n */\nx;\n"},
      {"ordinary_comment", "/*  abc  */\n"},
      {"empty_comment", "xy"},  // vanishes
      {"comment_ended_by_dash_tag", "/* a  b*/\n"},
      {"comment_ended_by_t_tag", "/* fertig*/\nx"},
      {"comment_ended_by_dash_number", "/*c*/\n"},
      {"i_o_block", "x\ny\n"},  // transparent
      {"f_c_l_u_blocks", "z\n"},  // transparent
      {"block_in_comment", "/*  a\n/* VarnoKIT ( 0 */\nb\n/* VarnoKIT ) */\nc  */\n"},
      {"header_tag_dropped", "x\n"},
      {"numbered_tag_is_text", "/* ~A:1 */\n"},  // a broken tag
      {"nested_a_blocks", "/* VarnoKIT ( 0 */\n/* VarnoKIT ( 0 */\nx\n/* VarnoKIT ) */\n/* VarnoKIT ) */\n"},
      {"percent_signs", "printf(\"%s %d\");\n"},  // stay
  };
  for (const auto& c : cases) {
    const Outcome o = Translate(Input(c.name));
    EXPECT_TRUE(o.accepted) << c.name;
    EXPECT_EQ(o.output, kHead + c.body + kTail) << c.name;
  }
}

TEST_P(LegacyTranslation, WorkedExample) {
  const std::string expected =
      "/* VarnoKIT V7.5 */\n"
      "/* VarnoKIT ( 0 */\n"
      "int main(void)\n"
      "{\n"
      "/* VarnoKIT ( 0\n"
      " Zaehler anlegen\n"
      " */\n"
      "   int i = 0; /*  Zaehler  */\n"
      "/* VarnoKIT ) */\n"
      "   if (i == 0)\n"
      "      i++;\n"
      "   else\n"
      "      i--;\n"
      "/* Ende\n"
      " */\n"
      "   return i; /* fertig*/\n"
      "}\n"
      "/* VarnoKIT ) */\n";
  const Outcome o = Translate(Input("worked_example"));
  EXPECT_TRUE(o.accepted);
  EXPECT_EQ(o.output, expected);
  EXPECT_FALSE(o.error_reported);
  // The fixture's translator is new for this test, so an empty text means that nothing has been
  // reported since it was made.
  EXPECT_EQ(o.error, "");
}

// Not even the frame is written here. PreParser keeps partial output by default, so the empty file
// means the grammar had written nothing when it gave up.
TEST_P(LegacyTranslation, SyntaxErrorsLeaveAnEmptyOutput) {
  for (const char* name : {"empty", "only_dropped_tags", "end_tag_first", "close_first", "comment_line_first",
                           "empty_block", "empty_block_after_caption", "k_tag_without_comment_line",
                           "block_left_open", "error_inside_a_block", "dash_tag_right_after_open",
                           "comment_open_at_end_inside_block"}) {
    const Outcome o = Translate(Input(name));
    EXPECT_FALSE(o.accepted) << name;
    EXPECT_EQ(o.output, "") << name;
    EXPECT_EQ(o.error, "parse error in " + InPath()) << name;
    // The expected text is the same for these cases and would survive from the one before; the
    // flag proves that this run reported it.
    EXPECT_TRUE(o.error_reported) << name;
  }
}

// The output is a complete frame around "a;", without the later "b;". It looks like a finished
// translation, so only `accepted` tells that the input was refused.
TEST_P(LegacyTranslation, TokenThatCannotContinueTheFileWritesWhatCameBefore) {
  // "a;", then "/*~E*/", "*/" or a comment line, then "b;".
  for (const char* name : {"stray_end", "stray_close", "stray_comment_line"}) {
    const Outcome o = Translate(Input(name));
    EXPECT_FALSE(o.accepted) << name;
    EXPECT_EQ(o.output, kHead + "a;\n" + kTail) << name;
  }
}

// A reported error does not mean a refused input: after a repair the parse goes on and returns 0.
// Callers must judge success by `accepted`, not by `error_reported`.
TEST_P(LegacyTranslation, RepairedErrorsAcceptButSetTheErrorText) {
  const struct {
    const char* name;  // of the case
    std::string body;
  } cases[] = {
      {"open_comment", "/* open\nx;*/\n"},
      {"end_tag_closes_block_after_comment", "/* VarnoKIT ( 0 */\nx /* c*/\n/* VarnoKIT ) */\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Translate(Input(c.name));
    EXPECT_TRUE(o.accepted) << c.name;
    EXPECT_EQ(o.output, kHead + c.body + kTail) << c.name;
    EXPECT_EQ(o.error, "parse error in " + InPath()) << c.name;
    EXPECT_TRUE(o.error_reported) << c.name;
  }
}

TEST_P(LegacyTranslation, UnrepairableTagAfterCommentAbandons) {
  // The comment is repaired, then the tag cannot stand outside it.
  const struct {
    const char* name;  // of the case
    std::string body;
  } cases[] = {
      {"repaired_comment_then_comment_line", "x /* c*/\n"},
      {"repaired_comment_then_end_tag", "x /* c*/\n"},
      {"repaired_comment_then_language_tag", "x/**/\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Translate(Input(c.name));
    EXPECT_FALSE(o.accepted) << c.name;
    // What was read up to and including the repaired comment is kept and the frame is closed,
    // although the run is refused.
    EXPECT_EQ(o.output, kHead + c.body + kTail) << c.name;
  }
}

// The pairs sit on both sides of the limit: 29998 characters convert, 29999 do not. An enclosing
// block lowers the limit by one (29997), a captioned one by two (29996).
TEST_P(LegacyTranslation, StackLimits) {
  const struct {
    const char* name;  // of the case
    bool converts;
  } cases[] = {
      {"chars_29998", true},          {"chars_29999", false},
      {"lines_14999", true},          {"lines_15000", false},
      {"block_body_29997", true},     {"block_body_29998", false},
      {"captioned_body_29996", true}, {"captioned_body_29997", false},
  };
  // With the usual chunks and with tiny ones, whose ends fall everywhere.
  for (const size_t chunk : {size_t{0}, size_t{7}}) {
    SetScannerFirstChunk(chunk);
    for (const auto& c : cases) {
      const std::string& input = Input(c.name);
      const Outcome o = Translate(input);
      EXPECT_EQ(o.accepted, c.converts) << c.name << ", first chunk " << chunk;
      if (c.converts) {
        // A coarse check that the bulk of the text arrived, in place of a comparison with a full
        // expected text.
        EXPECT_GT(o.output.size(), input.size() / 2) << c.name;
      } else {
        // The converting case before it left a large file at this path, so an empty one shows that
        // the failed run replaced it.
        EXPECT_EQ(o.output, "") << c.name;
        EXPECT_EQ(o.error, "parser stack overflow in " + InPath()) << c.name;
      }
    }
  }
  SetScannerFirstChunk(0);
}

// The limit depends on what is on top of the stack: mixed elements reach 29998, while a line
// comment at the end fits after no more than 29994 elements.
TEST_P(LegacyTranslation, StackLimitsOfEveryConstruct) {
  // Each sequence keeps its elements on the stack until it ends; openers,
  // comment lines and closers take their entries on top.
  const struct {
    const char* name;  // of the case
    bool converts;
  } cases[] = {
      {"caption_lines_29997", true},       {"caption_lines_29998", false},
      {"k_lines_29997", true},             {"k_lines_29998", false},
      {"comment_body_29997", true},        {"comment_body_29998", false},
      {"empty_comment_after_29996", true}, {"empty_comment_after_29997", false},
      {"line_comment_after_29994", true},  {"line_comment_after_29995", false},
      {"nested_blocks_29996", true},       {"nested_blocks_29997", false},
      {"mixed_elements_29998", true},      {"mixed_elements_29999", false},
  };
  for (const size_t chunk : {size_t{0}, size_t{7}}) {
    SetScannerFirstChunk(chunk);
    for (const auto& c : cases) {
      const Outcome o = Translate(Input(c.name));
      EXPECT_EQ(o.accepted, c.converts) << c.name << ", first chunk " << chunk;
      if (c.converts) {
        EXPECT_NE(o.output, "") << c.name;
        // The text cannot be tested for emptiness, as it still holds the overflow of an earlier
        // case. The flag also rules out an input accepted after a repair.
        EXPECT_FALSE(o.error_reported) << c.name;
      } else {
        EXPECT_EQ(o.output, "") << c.name;
        EXPECT_EQ(o.error, "parser stack overflow in " + InPath()) << c.name;
      }
    }
  }
  SetScannerFirstChunk(0);
}

TEST_P(LegacyTranslation, SameTranslationWhateverTheChunkSize) {
  // Tags, their blanks, comment lines and "/*" "*/" across the ends of chunks.
  const std::string& input = Input("tags_across_chunk_ends");
  const Outcome whole = Translate(input);
  // Stops before the chunk size is touched, so leaving early here cannot affect later tests.
  ASSERT_TRUE(whole.accepted);
  for (size_t chunk = 1; chunk <= 48; ++chunk) {
    SetScannerFirstChunk(chunk);
    const Outcome got = Translate(input);
    EXPECT_EQ(whole.accepted, got.accepted) << "first chunk " << chunk;
    EXPECT_EQ(whole.output, got.output) << "first chunk " << chunk;
    EXPECT_EQ(whole.error, got.error) << "first chunk " << chunk;
  }
  SetScannerFirstChunk(0);
}

INSTANTIATE_TEST_SUITE_P(Engines, LegacyTranslation,
                         ::testing::Values(Engine::kFast, Engine::kParser),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           // These names become part of the test names and must be unique; a
                           // further engine needs a name of its own, as it would otherwise also be
                           // called "Parser".
                           return info.param == Engine::kFast ? "FastEngine" : "Parser";
                         });

TEST(MakeLineComment, TrimsOnlyTrailingLineFeeds) {
  EXPECT_EQ(MakeLineComment(" fertig\n\n"), "/* fertig*/\n");
  // The line feed inside the text and the blank before the last one stay; trimming ends at the
  // first character from the back that is not a line feed.
  EXPECT_EQ(MakeLineComment("a \n b \n"), "/*a \n b */\n");
  EXPECT_EQ(MakeLineComment("\n\n"), "/**/\n");
  EXPECT_EQ(MakeLineComment(""), "/**/\n");
}

TEST(ProcessLegacyTranslator, NamedOperationsShareOneInstance) {
  ScratchDir dir;
  // Written with bare line feeds, unlike the fixture's inputs; the output is still expected with
  // CR LF.
  WriteBytes(dir.File("a"), "/*~A*/\nq\n/*~E*/\n");
  TextReader in;
  ASSERT_TRUE(in.Open(dir.File("a")).ok);
  TextWriter out;
  ASSERT_TRUE(out.Open(dir.File("b")).ok);
  LegacyTranslator& tr = ProcessLegacyTranslator();
  tr.set_input(&in);
  tr.set_output(&out);
  tr.set_source_file_name("a");
  // The scanner is bound to the same reader that fills the input slot, and this comes before the
  // parse.
  RestartLegacyScanner(&in);
  EXPECT_EQ(ParseLegacy(), 0);
  // The process-wide translator outlives this test, so its slots must not keep pointing at the
  // local streams.
  tr.set_input(nullptr);
  tr.set_output(nullptr);
  ASSERT_TRUE(out.Close().ok);
  EXPECT_EQ(ReadBytes(dir.File("b")),
            Crlf(kHead + "/* VarnoKIT ( 0 */\nq\n/* VarnoKIT ) */\n" + kTail));
  // The source name set above is appended to the message, giving "parse error in a".
  ReportLegacyError("parse error");
  EXPECT_EQ(tr.last_error(), "parse error in a");
}

}  // namespace
}  // namespace k4t
