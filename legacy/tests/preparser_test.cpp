/*
 * Checks the pre-parser from outside, by writing small input files into a scratch directory,
 * running it and comparing the returned flags, the kept error text and the bytes of the output.
 * Most tests share a fixture with one PreParser over the system's services. Those that must steer
 * the temporary directory or watch file access put a forwarding service in front and build their
 * own instance. The last test runs the same inputs on several threads and holds the results to
 * those of a sequential run.
 */
#include "legacy/preparser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/support/forwarding_services.h"

namespace k4t {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

TEST(FileType, FirstFiftyCharacters) {
  const std::string key = "XSF_LANGUAGE";
  // Puts the keyword after `before` filler characters and fills up to `total`. The keyword has 12
  // characters, so padded(38, 60) ends it at character 50 and padded(39, 60) at 51. `total` must
  // be at least before + 12, or resize would cut the keyword off.
  const auto padded = [&](size_t before, size_t total) {
    std::string s(before, 'x');
    s += key;
    s.resize(total, 'y');
    return s;
  };
  const struct {
    const char* name;
    std::string bytes;
    bool k4t;
  } cases[] = {
      {"header line", "/*~XSF_LANGUAGE: C/C++*/\r\n" + std::string(40, 'x'), true},
      {"keyword ends at 50th", padded(38, 60), true},
      {"keyword ends at 51st", padded(39, 60), false},
      {"exactly 50 characters", padded(0, 50), true},
      {"only 30 characters", padded(0, 30), false},
      {"other case", "/*~xsf_language: C/C++*/\r\n" + std::string(40, 'x'), false},
      {"nul before keyword", std::string("ab\0", 3) + padded(0, 60), false},
      {"ctrl-z among the 50", padded(0, 20) + "\x1a" + std::string(40, 'z'), false},
      // Each CR LF counts once: 38 line ends take 76 bytes but 38 characters.
      {"crlf counts once", [&] {
         // The keyword takes characters 39 to 50 but bytes 77 to 88, so a test that looked at the
         // first 50 bytes would miss it.
         std::string s;
         for (int i = 0; i < 38; ++i) s += "\r\n";
         return s + key + std::string(10, 'y');
       }(), true},
  };
  ScratchDir dir;
  for (const auto& c : cases) {
    WriteBytes(dir.File("f"), c.bytes);
    EXPECT_EQ(IsK4TFile(dir.File("f"), SystemServices().files), c.k4t) << c.name;
  }
  // A file that cannot be opened is answered with a plain false.
  EXPECT_FALSE(IsK4TFile(dir.File("missing"), SystemServices().files));
}

class PreParse : public ::testing::Test {
 protected:
  // Writes the text into the scratch directory and returns the full path, which the error messages
  // are expected to repeat exactly.
  std::string Input(const std::string& name, const std::string& text) {
    WriteBytes(dir_.File(name), Crlf(text));
    return dir_.File(name);
  }
  ScratchDir dir_;
  // Must stay declared before pre_: members are initialized in declaration order, and pre_ is
  // built from this one's files and paths.
  Services system_ = SystemServices();
  PreParser pre_{system_.files, system_.paths};
};

TEST_F(PreParse, ErrorTextIsEmptyThenKeptAcrossRuns) {
  EXPECT_EQ(pre_.GetErrorMessage(), "");
  const std::string bad = Input("bad.k4t", "/*~E*/\n");
  const std::string good = Input("good.k4t", "x\n");
  PreParseRun run = pre_.Parse(bad, dir_.File("o1"));
  EXPECT_FALSE(run.accepted);
  EXPECT_TRUE(run.error_reported);
  EXPECT_EQ(pre_.GetErrorMessage(), "parse error in " + bad);
  // A run that succeeds does not clear the text of an earlier failure. Callers must therefore
  // judge a run by its own flags, not by whether GetErrorMessage is empty.
  run = pre_.Parse(good, dir_.File("o2"));
  EXPECT_TRUE(run.accepted);
  EXPECT_FALSE(run.error_reported);
  EXPECT_EQ(pre_.GetErrorMessage(), "parse error in " + bad);
  // The file-type test never touches the error text.
  pre_.IsFileType(dir_.File("nothing"));
  EXPECT_EQ(pre_.GetErrorMessage(), "parse error in " + bad);
}

TEST_F(PreParse, NamedOutputIsOverwrittenAndHandedBack) {
  const std::string in = Input("a.k4t", "x\n");
  const std::string out = dir_.File("out.txt");
  // Far longer than the translation, so if the old content were not cut off, its tail of q's would
  // fail the comparison below.
  WriteBytes(out, std::string(5000, 'q'));
  const PreParseRun run = pre_.Parse(in, out);
  EXPECT_TRUE(run.accepted);
  EXPECT_EQ(run.output_path, out);
  EXPECT_EQ(ReadBytes(out), Crlf("/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\nx\n/* VarnoKIT ) */\n"));
}

// Replaces only the temporary directory; the other path rules go on to the base class.
class FixedTemp final : public ForwardingPathRules {
 public:
  explicit FixedTemp(std::string dir) : dir_(std::move(dir)) {}
  std::string TempDirectory() override { return dir_; }

 private:
  std::string dir_;
};

TEST_F(PreParse, EmptyOutputMakesANewTzwTemporaryFile) {
  FixedTemp temp(dir_.File("") );
  PreParser pre(system_.files, temp);
  const std::string in = Input("a.k4t", "x\n");
  const PreParseRun first = pre.Parse(in, "");
  const PreParseRun second = pre.Parse(in, "");
  ASSERT_TRUE(first.accepted);
  // Both runs use the same input and instance, so the names differ only because each run makes a
  // new file.
  EXPECT_NE(first.output_path, second.output_path);
  const std::string name = std::filesystem::path(first.output_path).filename().string();
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(name.rfind("TZW", 0), 0u) << name;
  // parent_path drops what follows the last separator, so "/d/" and "/d/TZW1" both give "/d".
  EXPECT_EQ(std::filesystem::path(first.output_path).parent_path(),
            std::filesystem::path(dir_.File("")).parent_path());
  EXPECT_NE(ReadBytes(first.output_path).find("x\r\n"), std::string::npos);
}

TEST_F(PreParse, NoTemporaryNameIsReported) {
  // The directory is never created, so no unique file can be made in it.
  FixedTemp nowhere(dir_.File("missing-dir/"));
  PreParser pre(system_.files, nowhere);
  const PreParseRun run = pre.Parse(Input("a.k4t", "x\n"), "");
  EXPECT_TRUE(run.no_temp_name);
  EXPECT_FALSE(run.accepted);
  // The path stays empty, so a caller has no file to read or remove after this failure.
  EXPECT_EQ(run.output_path, "");
  EXPECT_EQ(pre.GetErrorMessage(),
            "tr_err: Unable to create a temporary file name, please contact VARNOKIT support team");
}

// The system's files, each call that a pre-parser makes noted; with
// `one_file`, every two paths name one file.
class NotedFiles final : public ForwardingFileSystem {
 public:
  // Makes SameFile answer true for different paths, which lets a test force the refusal without
  // linking files.
  bool one_file = false;
  std::vector<std::string> calls;

  std::FILE* OpenFile(const std::string& p, const char* mode) override {
    // Noted before the call is passed on, so an attempt that fails is in the list too.
    calls.push_back("OpenFile " + p);
    return ForwardingFileSystem::OpenFile(p, mode);
  }
  Status CreateOutput(const std::string& t, const OutputSource& input, std::unique_ptr<OutputFile>& out) override {
    calls.push_back("CreateOutput " + t);
    return ForwardingFileSystem::CreateOutput(t, input, out);
  }
  bool SameFile(const std::string& a, const std::string& b) override {
    calls.push_back("SameFile " + a + " " + b);
    return one_file || ForwardingFileSystem::SameFile(a, b);
  }
  bool RemoveFile(const std::string& p) override {
    calls.push_back("RemoveFile " + p);
    return ForwardingFileSystem::RemoveFile(p);
  }
  std::string CreateUniqueFile(const std::string& d, const std::string& prefix) override {
    // Unlike the other calls this one is noted afterwards, because the name is known only once the
    // file has been made.
    std::string made = ForwardingFileSystem::CreateUniqueFile(d, prefix);
    calls.push_back("CreateUniqueFile " + made);
    return made;
  }
  void TrackTempFile(const std::string& p) override {
    calls.push_back("TrackTempFile " + p);
    ForwardingFileSystem::TrackTempFile(p);
  }
  void ForgetTempFile(const std::string& p) override {
    calls.push_back("ForgetTempFile " + p);
    ForwardingFileSystem::ForgetTempFile(p);
  }
};

// A run reaches its files only through the services it was given: the
// temporary name (tracked for an interruption as it is made), the check
// against the input, the input, the output, and letting go of the
// temporary name once the translation has landed in it; the file-type test
// reads through them too.
TEST_F(PreParse, EveryFileOfARunGoesThroughTheServicesGiven) {
  NotedFiles files;
  FixedTemp temp(dir_.File(""));
  PreParser pre(files, temp);
  const std::string in = Input("a.k4t", "x\n");
  const PreParseRun run = pre.Parse(in, "");
  ASSERT_TRUE(run.accepted);
  const std::string& made = run.output_path;
  // Comparing the whole list fixes the order and also rules out further calls, such as a separate
  // TrackTempFile or a RemoveFile after a successful run.
  EXPECT_EQ((std::vector<std::string>{"CreateUniqueFile " + made, "SameFile " + made + " " + in, "OpenFile " + in,
                                      "CreateOutput " + made, "ForgetTempFile " + made}),
            files.calls);

  files.calls.clear();
  // The input is only a few bytes long, below the 50 characters that the test requires.
  EXPECT_FALSE(pre.IsFileType(in));
  EXPECT_EQ(std::vector<std::string>{"OpenFile " + in}, files.calls);

  // Services that take both paths for one file refuse the run before
  // anything is opened.
  files.one_file = true;
  files.calls.clear();
  // A different path that does not exist, so the refusal can come only from one_file.
  const std::string out = dir_.File("other.txt");
  const PreParseRun named = pre.Parse(in, out);
  EXPECT_FALSE(named.accepted);
  EXPECT_EQ(pre.GetErrorMessage(), "output file is the input file in " + in);
  EXPECT_EQ(std::vector<std::string>{"SameFile " + out + " " + in}, files.calls);
  EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(PreParse, RepairedCommentAcceptsWithErrorText) {
  const std::string in = Input("open.k4t", "/* open\nx;\n");
  const PreParseRun run = pre_.Parse(in, dir_.File("o"));
  // Accepted and error_reported are independent: a run can report a parse error, recover from it
  // and still deliver its output.
  EXPECT_TRUE(run.accepted);
  EXPECT_TRUE(run.error_reported);
  EXPECT_EQ(pre_.GetErrorMessage(), "parse error in " + in);
}

TEST_F(PreParse, RunAfterFailedRunStartsClean) {
  // The first run stops early inside an open comment with text unread.
  const std::string bad = Input("bad.k4t", "/*~A*/\n/* a\n/*~+:c*/\nrest of file\n");
  const std::string good = Input("good.k4t", "/* b */\n");
  // Both runs must use the same instance, since only then could unread text or the open comment
  // carry over.
  EXPECT_FALSE(pre_.Parse(bad, dir_.File("o1")).accepted);
  EXPECT_TRUE(pre_.Parse(good, dir_.File("o2")).accepted);
  EXPECT_EQ(ReadBytes(dir_.File("o2")),
            Crlf("/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n/*  b  */\n/* VarnoKIT ) */\n"));
}

TEST_F(PreParse, FileProblemsFailWithTheFileNamedAndLoseNothing) {
  const std::string in = Input("a.k4t", "x\n");
  const std::string before = ReadBytes(in);

  PreParseRun run = pre_.Parse(in, in);
  EXPECT_FALSE(run.accepted);
  EXPECT_EQ(pre_.GetErrorMessage(), "output file is the input file in " + in);
  EXPECT_EQ(ReadBytes(in), before);

  // Names the same file by another string, through "/./", so comparing the paths as text would not
  // catch it.
  const std::string other_spelling = dir_.File(".") + "/a.k4t";
  run = pre_.Parse(in, other_spelling);
  EXPECT_FALSE(run.accepted);
  EXPECT_EQ(ReadBytes(in), before);

  const std::string missing = dir_.File("missing.k4t");
  const std::string out = dir_.File("never.txt");
  run = pre_.Parse(missing, out);
  EXPECT_FALSE(run.accepted);
  EXPECT_EQ(pre_.GetErrorMessage(), "cannot open input file in " + missing + ": No such file or directory");
  // The input is opened before the output is created, so a missing input leaves no empty output
  // behind.
  EXPECT_FALSE(std::filesystem::exists(out));

  const std::string bad_out = dir_.File("no-such-dir/out.txt");
  run = pre_.Parse(in, bad_out);
  EXPECT_FALSE(run.accepted);
  // The message names the file that failed, here the output and not the input.
  EXPECT_EQ(pre_.GetErrorMessage(), "cannot create output file in " + bad_out + ": No such file or directory");
}

#ifndef _WIN32
// On Linux /dev/full can be opened, but writing to it fails with ENOSPC, so the error comes from
// the writing and not from creating the output.
TEST_F(PreParse, FullDiskFailsTheRun) {
  const PreParseRun run = pre_.Parse(Input("a.k4t", "x\n"), "/dev/full");
  EXPECT_FALSE(run.accepted);
  EXPECT_EQ(pre_.GetErrorMessage(), "write error in /dev/full: No space left on device");
}
#endif

TEST(PreParserThreads, RunsOnSeparateAndSharedInstancesAgree) {
  ScratchDir dir;
  std::vector<std::string> inputs;
  for (int i = 0; i < 8; ++i) {
    std::string text = "/*~A*/\n";
    for (int j = 0; j <= i; ++j) text += "line " + std::to_string(i) + "\n";
    text += "/*~E*/\n";
    WriteBytes(dir.File("in" + std::to_string(i)), Crlf(text));
    inputs.push_back(dir.File("in" + std::to_string(i)));
  }
  const Services system = SystemServices();
  // Reference: one after the other.
  PreParser reference(system.files, system.paths);
  std::vector<std::string> expected;
  for (size_t i = 0; i < inputs.size(); ++i) {
    reference.Parse(inputs[i], dir.File("ref" + std::to_string(i)));
    expected.push_back(ReadBytes(dir.File("ref" + std::to_string(i))));
  }
  // One instance over the process-wide translator, as the component shares it.
  PreParser shared(ProcessLegacyTranslator(), system.files, system.paths);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < inputs.size(); ++i) {
    // The index is captured by value because the loop goes on changing it; what is captured by
    // reference outlives the threads, which are joined below.
    threads.emplace_back([&, i] {
      PreParser own(system.files, system.paths);  // independent translator
      for (int round = 0; round < 20; ++round)
        own.Parse(inputs[i], dir.File("own" + std::to_string(i)));
      // Each thread writes its own output file, so what the threads contend for is the shared
      // instance and its translator, not the files.
      for (int round = 0; round < 20; ++round)
        shared.Parse(inputs[i], dir.File("shared" + std::to_string(i)));
    });
  }
  // Joined before any output is read; each file then holds the result of its last round.
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(ReadBytes(dir.File("own" + std::to_string(i))), expected[i]);
    EXPECT_EQ(ReadBytes(dir.File("shared" + std::to_string(i))), expected[i]);
  }
}

}  // namespace
}  // namespace k4t
