#include <gtest/gtest.h>

#include <string>

#include "io/scanner_input.h"
#include "legacy/legacy_translator.h"
#include "io/services.h"
#include "legacy/preparser.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

const std::string kHead = "/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n";
const std::string kTail = "/* VarnoKIT ) */\n";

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

  Outcome Translate(const std::string& text) {
    const std::string in = dir_.File("in.k4t");
    const std::string out = dir_.File("out.k4t");
    WriteBytes(in, Crlf(text));
    const PreParseRun run = pre_.Parse(in, out);
    EXPECT_EQ(GetParam(), run.engine) << "the run was decided by the engine it asked for";
    std::string bytes = ReadBytes(out);
    std::string lf;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
      lf += bytes[i];
    }
    EXPECT_EQ(Crlf(lf), bytes) << "every line feed is stored as CR LF";
    return {run.accepted, lf, pre_.GetErrorMessage(), run.error_reported};
  }
  std::string InPath() const { return dir_.File("in.k4t"); }

  ScratchDir dir_;
  LegacyTranslator translator_;
  PreParser pre_{translator_, SystemServices(), GetParam()};
};

TEST_P(LegacyTranslation, AcceptedInputs) {
  const struct {
    const char* name;
    std::string input, body;
  } cases[] = {
      {"code", "int a;\n", "int a;\n"},
      {"a block", "/*~A*/\nx;\n/*~E*/\n", "/* VarnoKIT ( 0 */\nx;\n/* VarnoKIT ) */\n"},
      {"a block with caption", "/*~A*/\n/*~+:eins*/\n/*~+:zwei*/\nx;\n/*~E*/\n",
       "/* VarnoKIT ( 0\n eins\nzwei\n */\nx;\n/* VarnoKIT ) */\n"},
      {"indented a block", "  /*~A*/\n  x;\n\t/*~E*/\n",
       "/* VarnoKIT ( 0 */\n  x;\n/* VarnoKIT ) */\n"},
      {"k comment", "/*~K*/\n/*~+:Zeile*/\nx;\n", "/* Zeile\n */\nx;\n"},
      {"ordinary comment", "/* abc */\n", "/*  abc  */\n"},
      {"empty comment vanishes", "x/**/y", "xy"},
      {"comment ended by dash tag", "/* a /* b\n/*~-*/\n", "/* a  b*/\n"},
      {"comment ended by T tag", "/* fertig\n/*~T*/\nx", "/* fertig*/\nx"},
      {"comment ended by dash number", "/*c\n\n/*~-7*/\n", "/*c*/\n"},
      {"transparent i block with o", "/*~I*/\nx\n/*~O*/\ny\n/*~E*/\n", "x\ny\n"},
      {"transparent f c l u blocks", "/*~F*/\n/*~C*/\n/*~L*/\n/*~U*/\nz\n/*~E*/\n/*~E*/\n/*~E*/\n/*~E*/\n",
       "z\n"},
      {"block inside comment", "/* a\n/*~A*/\nb\n/*~E*/\nc */\n",
       "/*  a\n/* VarnoKIT ( 0 */\nb\n/* VarnoKIT ) */\nc  */\n"},
      {"header tag dropped", "/*~XSF_LANGUAGE: C/C++*/\nx\n", "x\n"},
      {"broken tags are text", "/*~A:1*/\n", "/* ~A:1 */\n"},
      {"nested a blocks", "/*~A*/\n/*~A*/\nx\n/*~E*/\n/*~E*/\n",
       "/* VarnoKIT ( 0 */\n/* VarnoKIT ( 0 */\nx\n/* VarnoKIT ) */\n/* VarnoKIT ) */\n"},
      {"percent signs stay", "printf(\"%s %d\");\n", "printf(\"%s %d\");\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Translate(c.input);
    EXPECT_TRUE(o.accepted) << c.name;
    EXPECT_EQ(o.output, kHead + c.body + kTail) << c.name;
  }
}

TEST_P(LegacyTranslation, WorkedExample) {
  const std::string input =
      "/*~XSF_LANGUAGE: C/C++*/\n"
      "/*~F*/\n"
      "int main(void)\n"
      "/*~-*/\n"
      "{\n"
      "   /*~A*/\n"
      "   /*~+:Zaehler anlegen*/\n"
      "   int i = 0; /* Zaehler */\n"
      "   /*~E*/\n"
      "   /*~I*/\n"
      "   if (i == 0)\n"
      "   /*~-*/\n"
      "      i++;\n"
      "   /*~O*/\n"
      "   else\n"
      "      i--;\n"
      "   /*~E*/\n"
      "   /*~K*/\n"
      "   /*~+:Ende*/\n"
      "   return i; /* fertig\n"
      "   /*~-*/\n"
      "}\n"
      "/*~E*/\n";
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
  const Outcome o = Translate(input);
  EXPECT_TRUE(o.accepted);
  EXPECT_EQ(o.output, expected);
  EXPECT_FALSE(o.error_reported);
  EXPECT_EQ(o.error, "");
}

TEST_P(LegacyTranslation, SyntaxErrorsLeaveAnEmptyOutput) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"empty input", ""},
      {"only dropped tags", "/*~XSF_LANGUAGE: C/C++*/\n/*~T*/\n"},
      {"end tag first", "/*~E*/\nx\n"},
      {"close first", "*/x"},
      {"comment line first", "/*~+:x*/\n"},
      {"empty block", "/*~A*/\n/*~E*/\n"},
      {"empty block after caption", "/*~A*/\n/*~+:c*/\n/*~E*/\n"},
      {"k tag without comment line", "/*~K*/\nx\n"},
      {"block left open", "/*~A*/\nx\n"},
      {"error inside a block", "/*~F*/\nx\n/*~+:c*/\n/*~E*/\n"},
      {"dash tag right after open", "/*/*~-*/\n"},
      {"comment open at end inside block", "/*~A*/\n/* x\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Translate(c.input);
    EXPECT_FALSE(o.accepted) << c.name;
    EXPECT_EQ(o.output, "") << c.name;
    EXPECT_EQ(o.error, "parse error in " + InPath()) << c.name;
    EXPECT_TRUE(o.error_reported) << c.name;
  }
}

TEST_P(LegacyTranslation, TokenThatCannotContinueTheFileWritesWhatCameBefore) {
  for (const std::string stray : {"/*~E*/\n", "*/", "/*~+:c*/\n"}) {
    const Outcome o = Translate("a;\n" + stray + "b;\n");
    EXPECT_FALSE(o.accepted) << stray;
    EXPECT_EQ(o.output, kHead + "a;\n" + kTail) << stray;
  }
}

TEST_P(LegacyTranslation, RepairedErrorsAcceptButSetTheErrorText) {
  const struct {
    const char* name;
    std::string input, body;
  } cases[] = {
      {"comment open at end", "/* open\nx;\n", "/* open\nx;*/\n"},
      {"end tag closes block after comment", "/*~A*/\nx /* c\n/*~E*/\n",
       "/* VarnoKIT ( 0 */\nx /* c*/\n/* VarnoKIT ) */\n"},
  };
  for (const auto& c : cases) {
    const Outcome o = Translate(c.input);
    EXPECT_TRUE(o.accepted) << c.name;
    EXPECT_EQ(o.output, kHead + c.body + kTail) << c.name;
    EXPECT_EQ(o.error, "parse error in " + InPath()) << c.name;
    EXPECT_TRUE(o.error_reported) << c.name;
  }
}

TEST_P(LegacyTranslation, UnrepairableTagAfterCommentAbandons) {
  // The comment is repaired, then the comment line cannot stand outside.
  const Outcome stray_line = Translate("x /* c\n/*~+:y*/\nz\n");
  EXPECT_FALSE(stray_line.accepted);
  EXPECT_EQ(stray_line.output, kHead + "x /* c*/\n" + kTail);
  const Outcome stray_end = Translate("x /* c\n/*~E*/\n");
  EXPECT_FALSE(stray_end.accepted);
  EXPECT_EQ(stray_end.output, kHead + "x /* c*/\n" + kTail);
  const Outcome stray_language = Translate("x/*\n/*~XSF_LANGUAGE: C/C++*/\n");
  EXPECT_FALSE(stray_language.accepted);
  EXPECT_EQ(stray_language.output, kHead + "x/**/\n" + kTail);
}

TEST_P(LegacyTranslation, StackLimits) {
  const auto chars = [](size_t n) { return std::string(n, 'x'); };
  std::string lines_ok, lines_over;
  for (int i = 0; i < 14999; ++i) lines_ok += "x\n";
  lines_over = lines_ok + "x\n";
  const struct {
    const char* name;
    std::string input;
    bool converts;
  } cases[] = {
      {"29998 characters", chars(29998), true},
      {"29999 characters", chars(29999), false},
      {"14999 lines", lines_ok, true},
      {"15000 lines", lines_over, false},
      {"block body 29997", "/*~A*/\n" + chars(29997) + "/*~E*/\n", true},
      {"block body 29998", "/*~A*/\n" + chars(29998) + "/*~E*/\n", false},
      {"captioned body 29996", "/*~A*/\n/*~+:c*/\n" + chars(29996) + "/*~E*/\n", true},
      {"captioned body 29997", "/*~A*/\n/*~+:c*/\n" + chars(29997) + "/*~E*/\n", false},
  };
  // With the usual chunks and with tiny ones, whose ends fall everywhere.
  for (const size_t chunk : {size_t{0}, size_t{7}}) {
    SetScannerFirstChunk(chunk);
    for (const auto& c : cases) {
      const Outcome o = Translate(c.input);
      EXPECT_EQ(o.accepted, c.converts) << c.name << ", first chunk " << chunk;
      if (c.converts) {
        EXPECT_GT(o.output.size(), c.input.size() / 2) << c.name;
      } else {
        EXPECT_EQ(o.output, "") << c.name;
        EXPECT_EQ(o.error, "parser stack overflow in " + InPath()) << c.name;
      }
    }
  }
  SetScannerFirstChunk(0);
}

TEST_P(LegacyTranslation, StackLimitsOfEveryConstruct) {
  // Each sequence keeps its elements on the stack until it ends; openers,
  // comment lines and closers take their entries on top.
  const auto chars = [](size_t n) { return std::string(n, 'x'); };
  const auto repeat = [](const std::string& unit, size_t n) {
    std::string text;
    for (size_t i = 0; i < n; ++i) text += unit;
    return text;
  };
  const struct {
    const char* name;
    std::string input;
    bool converts;
  } cases[] = {
      {"29997 caption lines", "/*~A*/\n" + repeat("/*~+:c*/\n", 29997) + "x/*~E*/\n", true},
      {"29998 caption lines", "/*~A*/\n" + repeat("/*~+:c*/\n", 29998) + "x/*~E*/\n", false},
      {"29997 k lines", "/*~K*/\n" + repeat("/*~+:c*/\n", 29997) + "x", true},
      {"29998 k lines", "/*~K*/\n" + repeat("/*~+:c*/\n", 29998) + "x", false},
      {"comment body 29997", "/*" + chars(29997) + "*/", true},
      {"comment body 29998", "/*" + chars(29998) + "*/", false},
      {"empty comment after 29996", chars(29996) + "/**/", true},
      {"empty comment after 29997", chars(29997) + "/**/", false},
      {"line comment after 29994", chars(29994) + "/* c\n/*~T*/\n", true},
      {"line comment after 29995", chars(29995) + "/* c\n/*~T*/\n", false},
      {"29996 nested blocks", repeat("/*~F*/\n", 29996) + "x" + repeat("/*~E*/\n", 29996), true},
      {"29997 nested blocks", repeat("/*~F*/\n", 29997) + "x" + repeat("/*~E*/\n", 29997), false},
      {"mixed elements 29998", repeat("/*~I*/\nc/*~E*/\nab", 9999) + "x", true},
      {"mixed elements 29999", repeat("/*~I*/\nc/*~E*/\nab", 9999) + "xy", false},
  };
  for (const size_t chunk : {size_t{0}, size_t{7}}) {
    SetScannerFirstChunk(chunk);
    for (const auto& c : cases) {
      const Outcome o = Translate(c.input);
      EXPECT_EQ(o.accepted, c.converts) << c.name << ", first chunk " << chunk;
      if (c.converts) {
        EXPECT_NE(o.output, "") << c.name;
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
  const std::string input =
      "a  /*~A*/\n  /*~+:eins*/\n\t/*~+:zwei*/\nx /* c /* d */ y\n/* e\n  /*~-12*/\n"
      "  /*~E*/\n/*~K*/\n/*~+:k*/\nz/*~-*/\n/*~I*/\nq\n/*~E*/\n/* open\n" + std::string(40, ' ') + "end\n";
  const Outcome whole = Translate(input);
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
                           return info.param == Engine::kFast ? "FastEngine" : "Parser";
                         });

TEST(MakeLineComment, TrimsOnlyTrailingLineFeeds) {
  EXPECT_EQ(MakeLineComment(" fertig\n\n"), "/* fertig*/\n");
  EXPECT_EQ(MakeLineComment("a \n b \n"), "/*a \n b */\n");
  EXPECT_EQ(MakeLineComment("\n\n"), "/**/\n");
  EXPECT_EQ(MakeLineComment(""), "/**/\n");
}

TEST(ProcessLegacyTranslator, NamedOperationsShareOneInstance) {
  ScratchDir dir;
  WriteBytes(dir.File("a"), "/*~A*/\nq\n/*~E*/\n");
  TextReader in;
  ASSERT_TRUE(in.Open(dir.File("a")).ok);
  TextWriter out;
  ASSERT_TRUE(out.Open(dir.File("b")).ok);
  LegacyTranslator& tr = ProcessLegacyTranslator();
  tr.set_input(&in);
  tr.set_output(&out);
  tr.set_source_file_name("a");
  RestartLegacyScanner(&in);
  EXPECT_EQ(ParseLegacy(), 0);
  tr.set_input(nullptr);
  tr.set_output(nullptr);
  ASSERT_TRUE(out.Close().ok);
  EXPECT_EQ(ReadBytes(dir.File("b")),
            Crlf(kHead + "/* VarnoKIT ( 0 */\nq\n/* VarnoKIT ) */\n" + kTail));
  ReportLegacyError("parse error");
  EXPECT_EQ(tr.last_error(), "parse error in a");
}

}  // namespace
}  // namespace k4t
