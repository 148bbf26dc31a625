// Every way a file can end, at sizes on both sides of the reader's chunk
// ends, through the real file reader (a file, standard input) against the
// same bytes read whole from memory.  The reference is the parser alone
// reading one chunk; the runs under test take the ordinary engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "io/scanner_input.h"
#include "io/text_stream.h"
#include "numbered/numbered_translator.h"
#include "fuzz/engine_diff.h"
#include "legacy/legacy_translator.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// What a run made of a file: its result, output bytes and error text.
using Outcome = fuzz::EngineOutcome;
using fuzz::RunOn;

}  // namespace
}  // namespace k4t

namespace k4t::fuzz {

bool operator==(const EngineOutcome& a, const EngineOutcome& b) {
  return a.result == b.result && a.output == b.output && a.error == b.error;
}

std::ostream& operator<<(std::ostream& os, const EngineOutcome& o) {
  return os << "result " << o.result << ", error \"" << o.error << "\", " << o.output.size()
            << " output bytes";
}

}  // namespace k4t::fuzz

namespace k4t {
namespace {

enum class Kind { kLegacy, kNumbered };

// The endings, each after a file body that translates.
struct Ending {
  const char* name;
  std::string legacy;    // the last bytes of a legacy-tag file
  std::string numbered;  // the last bytes of a numbered-tag file
  int legacy_result = kAccepted;  // the numbered files all translate
};

const std::vector<Ending>& Endings() {
  static const std::vector<Ending> endings = {
      {"line_feed", "x;\n", "x;\n"},
      {"blank", "x; ", "x; "},
      {"tab", "x;\t", "x;\t"},
      {"no_line_feed", "x;", "x;"},
      {"comment_without_line_feed", "#endif /* X_H */", "#endif /* X_H */"},
      {"slash", "x /", "x /"},
      // Without its line feed "/*~E*/" is text: the block stays open.
      {"tag_without_line_feed", "/*~A*/\nb\n/*~E*/", "/*~A:9*/\nb\n/*~E:A9*/", kSyntaxError},
      {"open_comment", "/* a\nb", "/* a\nb"},
      {"cr", "x;\r", "x;\r"},
      {"cr_lf", "x;\r\n", "x;\r\n"},
      {"ctrl_z", "x;\n\x1a/*~E*/\n", "x;\n\x1a/*~E:A1*/\n"},
      {"ctrl_z_after_cr", "x;\r\x1a\n", "x;\r\x1a\n"},
  };
  return endings;
}

// Raw sizes around the reader's ends: the scanner's chunks (16 KiB, then
// doubling), the raw reads (64 KiB), the commits of the text (64 KiB, then
// growing).  0: the body and the ending alone.
std::vector<size_t> Sizes() {
  std::vector<size_t> sizes = {0};
  for (size_t end : {16384u, 32768u, 65536u, 131072u})
    for (size_t around : {end - 1, end, end + 1}) sizes.push_back(around);
  return sizes;
}

// A file of `kind` whose bytes end in `ending` and number `size` (at least
// the body and the ending).  The filler lines are tags that the legacy
// scanner drops (so the stack stays low) or short lines of text.
std::string FileOfSize(Kind kind, const std::string& ending, size_t size) {
  const std::string head = kind == Kind::kLegacy ? "/*~XSF_LANGUAGE: C/C++*/\n"
                                                 : "/*~XSF_LANGUAGE: C/C++*/\n/*~A:1*/\n";
  const std::string body =
      kind == Kind::kLegacy ? "/*~A*/\nint a;\n/*~E*/\n" : "int a;\n/*~E:A1*/\n";
  const std::string filler = kind == Kind::kLegacy ? "/*~T*/\n" : "int b; /* filler */\n";
  std::string file = head;
  const size_t fixed = body.size() + ending.size();
  while (file.size() + filler.size() + fixed <= size) file += filler;
  // The rest in blanks before a line feed: a line that is text in both kinds.
  if (file.size() + fixed < size) file += std::string(size - file.size() - fixed - 1, ' ') + "\n";
  return file + body + ending;
}

class InputEndings : public ::testing::Test {
 protected:
  void TearDown() override { SetScannerFirstChunk(0); }

  // The bytes read whole from memory by the parser alone.
  Outcome Reference(Kind kind, const std::string& bytes) {
    TextReader in;
    in.OpenBytes(bytes);
    SetScannerFirstChunk(bytes.size() + 1);
    RunOptions options;
    options.engine = Engine::kParser;
    options.source_name = "in.k4t";
    return kind == Kind::kLegacy ? RunOn(legacy_reference_, in, options) : RunOn(numbered_reference_, in, options);
  }
  // A fresh translator for every run, as a k4t process has: its text
  // storage starts empty, so it grows at the sizes of this file.
  Outcome Translate(Kind kind, TextReader& in) {
    if (kind == Kind::kNumbered) {
      NumberedTranslator numbered;
      return RunOn(numbered, in);
    }
    LegacyTranslator legacy;
    RunOptions options;
    options.source_name = "in.k4t";
    return RunOn(legacy, in, options);
  }

  // Through the file reader at several first chunks, and as standard input.
  // Returns the reference's result.
  int CheckAllSources(Kind kind, const std::string& bytes, const std::string& what) {
    const Outcome reference = Reference(kind, bytes);
    const std::string path = dir_.File("in.k4t");
    WriteBytes(path, bytes);
    for (size_t first_chunk : {size_t{0}, size_t{1}, size_t{7}, size_t{4093}}) {
      SetScannerFirstChunk(first_chunk);
      TextReader in;
      EXPECT_TRUE(in.Open(path).ok);
      EXPECT_EQ(reference, Translate(kind, in)) << what << ", first chunk " << first_chunk;
    }
    SetScannerFirstChunk(0);
    EXPECT_NE(nullptr, std::freopen(path.c_str(), "rb", stdin));
    TextReader in;
    EXPECT_TRUE(in.ReadStdin().ok);
    EXPECT_EQ(reference, Translate(kind, in)) << what << ", standard input";
    return reference.result;
  }

  ScratchDir dir_;
  LegacyTranslator legacy_reference_;
  NumberedTranslator numbered_reference_;
};

TEST_F(InputEndings, EveryEndingAtEverySizeReadsAsFromMemory) {
  for (const Ending& ending : Endings()) {
    for (const size_t size : Sizes()) {
      for (const Kind kind : {Kind::kLegacy, Kind::kNumbered}) {
        const std::string bytes = FileOfSize(kind, kind == Kind::kLegacy ? ending.legacy : ending.numbered, size);
        ASSERT_TRUE(size == 0 || bytes.size() == size) << ending.name << " " << size;
        const std::string what = std::string(kind == Kind::kLegacy ? "legacy " : "numbered ") +
                                 ending.name + " at " + std::to_string(bytes.size()) + " bytes";
        EXPECT_EQ(kind == Kind::kLegacy ? ending.legacy_result : kAccepted, CheckAllSources(kind, bytes, what))
            << what;
        if (HasFailure()) return;  // one case's report is enough
      }
    }
  }
}

// The numbered file of 50 bytes whose last span was once taken from text
// that had moved by the time it was used.
TEST_F(InputEndings, FiftyByteNumberedFileWithoutLineFeed) {
  const std::string bytes = "/*~XSF_LANGUAGE: C/C++*/\n/* a\n/*~A*/\nb\n/*~E*/\nc */";
  ASSERT_EQ(50u, bytes.size());
  const Outcome reference = Reference(Kind::kNumbered, bytes);
  EXPECT_EQ(kNumberedAccepted, reference.result);
  const std::string last = "c */\r\n/* VarnoKIT ) */";
  ASSERT_GE(reference.output.size(), last.size());
  EXPECT_EQ(last, reference.output.substr(reference.output.size() - last.size()));
  CheckAllSources(Kind::kNumbered, bytes, "the 50-byte file");
  CheckAllSources(Kind::kLegacy, bytes, "the 50-byte file");
}

}  // namespace
}  // namespace k4t
