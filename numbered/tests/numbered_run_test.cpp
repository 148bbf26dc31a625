/*
 * Checks RunNumberedFile on real files in a scratch folder: what it writes, which result and
 * message it returns, and which files exist afterwards. The cases follow a run's steps, from the
 * comparison of the two paths through opening the input and creating the output to parsing and
 * writing. A run that fails before parsing gives kNotRun, while later failures keep the parser's
 * result and show in the status. Each test gets its own folder and translator, and some use that
 * translator for several runs in a row.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error_texts.h"
#include "io/services.h"
#include "numbered/numbered_run.h"
#include "tests/support/forwarding_services.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

const std::string kHead = "/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n";
// Starts with a line feed of its own, so converted text that already ends its line is followed by
// an empty line.
const std::string kTail = "\n/* VarnoKIT ) */";

class NumberedFileRunTest : public ::testing::Test {
 protected:
  ScratchDir dir_;
  FileSystem& files_ = SystemServices().files;
  NumberedTranslator translator_;
};

// The begin tag turns into an opening marker that spans two lines and the end tag into a closing
// one; the line feeds after both tags stay, as does the code between them.
TEST_F(NumberedFileRunTest, ConvertsAFile) {
  const std::string in = dir_.File("a.k4t");
  const std::string out = dir_.File("a.out");
  WriteBytes(in, Crlf("/*~A:1*/\nx;\n/*~E:A1*/\n"));
  const NumberedFileRun run = RunNumberedFile(translator_, in, out, files_);
  EXPECT_EQ(kNumberedAccepted, run.result);
  EXPECT_TRUE(run.status.ok) << run.status.message;
  EXPECT_EQ(Crlf(kHead + "/* VarnoKIT (0\n */\nx;\n/* VarnoKIT ) */\n" + kTail), ReadBytes(out));
  // The run's streams must not stay in the translator's slots, or a later NextToken would set
  // itself up on a stream that is gone.
  EXPECT_EQ(nullptr, translator_.input());
  EXPECT_EQ(nullptr, translator_.output());
}

// An end tag with no begin tag before it is a syntax error. The text in front of it is written and
// the tail still closes the file, but "b;" after it never gets there.
TEST_F(NumberedFileRunTest, FailedParseKeepsWhatWasWritten) {
  const std::string in = dir_.File("bad.k4t");
  const std::string out = dir_.File("bad.out");
  WriteBytes(in, Crlf("a;\n/*~E:A1*/\nb;"));
  const NumberedFileRun run = RunNumberedFile(translator_, in, out, files_);
  EXPECT_EQ(kNumberedSyntaxError, run.result);
  EXPECT_TRUE(run.parse_failed());
  EXPECT_FALSE(run.status.ok);
  EXPECT_EQ("parse error in " + in + ".", run.status.message);
  EXPECT_EQ(Crlf(kHead + "a;\n" + kTail), ReadBytes(out));

  // An overflow is reported the same way, and leaves an empty output.
  WriteBytes(in, std::string(29999, 'x'));
  // 29999 characters without a line feed overflow the parser's stack. The message is the same as
  // for a syntax error, so only the result tells the two apart, and here not even the head is
  // written.
  const NumberedFileRun overflow = RunNumberedFile(translator_, in, out, files_);
  EXPECT_EQ(kNumberedStackOverflow, overflow.result);
  EXPECT_EQ("parse error in " + in + ".", overflow.status.message);
  // Asked before the content is compared, so that the empty text below is known to come from a
  // file that was created.
  EXPECT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ("", ReadBytes(out));
}

TEST_F(NumberedFileRunTest, RefusesAnOutputThatIsTheInput) {
  // The second spelling goes through "sub" and back, which resolves only if that folder exists.
  std::filesystem::create_directories(dir_.path() / "sub");
  const std::string in = dir_.File("same.k4t");
  const std::string content = Crlf("keep;\n");
  const std::string spellings[] = {
      in,
      (dir_.path() / "sub" / ".." / "same.k4t").string(),
  };
  for (const std::string& out : spellings) {
    // Written anew for each spelling, so damage done in one pass cannot show up as a failure of
    // the next.
    WriteBytes(in, content);
    const NumberedFileRun run = RunNumberedFile(translator_, in, out, files_);
    EXPECT_EQ(NumberedFileRun::kNotRun, run.result) << out;
    EXPECT_FALSE(run.status.ok) << out;
    EXPECT_NE(std::string::npos, run.status.message.find(out)) << run.status.message;
    EXPECT_EQ(content, ReadBytes(in)) << "the input must stay intact: " << out;
  }
  // The same string is refused even when no such file exists.
  const std::string missing = dir_.File("missing.k4t");
  const NumberedFileRun refused = RunNumberedFile(translator_, missing, missing, files_);
  EXPECT_FALSE(refused.status.ok);
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_EQ(NumberedFileRun::kNotRun, refused.result) << "the translator must not run";
}

// The input has to be opened before the output is created; the other order would leave an empty
// file behind for a mistyped input name.
TEST_F(NumberedFileRunTest, InputThatCannotBeOpenedCreatesNoOutput) {
  const std::string in = dir_.File("missing.k4t");
  const std::string out = dir_.File("missing.out");
  const NumberedFileRun run = RunNumberedFile(translator_, in, out, files_);
  EXPECT_EQ(NumberedFileRun::kNotRun, run.result);
  EXPECT_FALSE(run.status.ok);
  EXPECT_NE(std::string::npos, run.status.message.find(in)) << run.status.message;
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_TRUE(run.error.empty()) << "the translator must not run";
}

// The folder of the output does not exist, so creating it fails after the input was opened. The
// input must come through unchanged.
TEST_F(NumberedFileRunTest, OutputThatCannotBeCreatedFails) {
  const std::string in = dir_.File("in.k4t");
  const std::string out = dir_.File("no-such-folder/in.k4t");
  WriteBytes(in, Crlf("x;\n"));
  const NumberedFileRun run = RunNumberedFile(translator_, in, out, files_);
  EXPECT_EQ(NumberedFileRun::kNotRun, run.result);
  EXPECT_FALSE(run.status.ok);
  EXPECT_NE(std::string::npos, run.status.message.find(out)) << run.status.message;
  EXPECT_TRUE(run.error.empty());
  EXPECT_EQ(Crlf("x;\n"), ReadBytes(in));
}

#ifndef _WIN32
// /dev/full opens normally and refuses the data. The parser therefore accepts its input while the
// status fails, which is why a caller must look at status.ok and not at the result alone.
TEST_F(NumberedFileRunTest, FailedWriteFailsTheRun) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string in = dir_.File("in.k4t");
  WriteBytes(in, Crlf("x;\n"));
  const NumberedFileRun run = RunNumberedFile(translator_, in, "/dev/full", files_);
  EXPECT_EQ(kNumberedAccepted, run.result);
  EXPECT_FALSE(run.status.ok);
  EXPECT_NE(std::string::npos, run.status.message.find("write error")) << run.status.message;
}

// Opening succeeds here, so the failure arises inside the translator's run and comes back as its
// input error. The output was created by then and stays empty.
TEST_F(NumberedFileRunTest, ReadErrorFailsTheRun) {
  // A directory opens for reading on POSIX systems, then fails to read.
  const std::string out = dir_.File("dir.out");
  const NumberedFileRun run = RunNumberedFile(translator_, dir_.path().string(), out, files_);
  EXPECT_EQ(kNumberedInputError, run.result);
  EXPECT_FALSE(run.status.ok);
  EXPECT_NE(std::string::npos, run.status.message.find("read error")) << run.status.message;
  EXPECT_EQ("", ReadBytes(out));
}
#endif

// The system's files, each call of a run noted; with `one_file`, every two
// paths name one file.
class NotedFiles final : public ForwardingFileSystem {
 public:
  bool one_file = false;
  std::vector<std::string> calls;

  bool SameFile(const std::string& a, const std::string& b) override {
    calls.push_back("SameFile " + a + " " + b);
    // With one_file set the real comparison is skipped, so two different paths can be passed off
    // as one file without links on the disk.
    return one_file || ForwardingFileSystem::SameFile(a, b);
  }
  std::FILE* OpenFile(const std::string& p, const char* mode) override {
    calls.push_back("OpenFile " + p);
    return ForwardingFileSystem::OpenFile(p, mode);
  }
  Status CreateOutput(const std::string& t, const OutputSource& input, std::unique_ptr<OutputFile>& out) override {
    calls.push_back("CreateOutput " + t);
    return ForwardingFileSystem::CreateOutput(t, input, out);
  }
};

// The run asks the files it is given, and only them: when they take the
// two paths for one file, nothing is opened and the translator never runs.
TEST_F(NumberedFileRunTest, TheFilesItIsGivenDecide) {
  const std::string in = dir_.File("a.k4t");
  const std::string out = dir_.File("a.out");
  WriteBytes(in, Crlf("x;\n"));
  // The refused pass has to come first: the second pass creates the output, and the check at the
  // end of the loop expects none after a refusal.
  for (const bool one_file : {true, false}) {
    NotedFiles files;
    files.one_file = one_file;
    const NumberedFileRun run = RunNumberedFile(translator_, in, out, files);
    std::vector<std::string> calls = {"SameFile " + in + " " + out};
    // The order counts as well: compare the paths, open the input, create the output.
    if (!one_file) calls.insert(calls.end(), {"OpenFile " + in, "CreateOutput " + out});
    EXPECT_EQ(calls, files.calls) << one_file;
    EXPECT_EQ(one_file ? NumberedFileRun::kNotRun : kNumberedAccepted, run.result) << one_file;
    EXPECT_EQ(one_file ? texts::OutputIsInput(out) : "", run.status.message) << one_file;
    EXPECT_EQ(!one_file, std::filesystem::exists(out)) << one_file;
  }
}

TEST_F(NumberedFileRunTest, FilesOfOneTranslatorStayApart) {
  const std::string bad = dir_.File("bad.k4t");
  const std::string good = dir_.File("good.k4t");
  std::string rest;
  // A hundred lines that the failed run leaves unparsed. If the scanner's buffer or the parser's
  // state survived into the next run, "left;" or an open tag would show in good.out.
  for (int i = 0; i < 50; ++i) rest += "left;\n/*~A:9*/\n";
  WriteBytes(bad, Crlf("/*~E:A1*/\n" + rest));
  WriteBytes(good, Crlf("g;\n"));
  // The first token already fails, so everything after it is still pending when the run ends.
  EXPECT_EQ(kNumberedSyntaxError, RunNumberedFile(translator_, bad, dir_.File("bad.out"), files_).result);
  const NumberedFileRun run = RunNumberedFile(translator_, good, dir_.File("good.out"), files_);
  EXPECT_TRUE(run.status.ok);
  EXPECT_EQ(Crlf(kHead + "g;\n" + kTail), ReadBytes(dir_.File("good.out")));
}

}  // namespace
}  // namespace k4t
