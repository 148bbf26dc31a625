// The streams reach the files and the console only through the services
// they are given: a file service that serves inputs from other paths, keeps
// outputs in memory or refuses them, and tells the reasons of failed writes,
// and a console that notes binary mode, decide everything the streams do.
#include "io/text_stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>
#endif

#include "base/error_texts.h"
#include "io/services.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// An output kept in memory: what reached it, and whether it was put in place.
class MemoryOutput final : public OutputFile {
 public:
  MemoryOutput(std::string& bytes, int& placed, int write_error)
      : bytes_(bytes), placed_(placed), write_error_(write_error) {}
  bool Write(const char* data, size_t length) override {
    if (write_error_ != 0) {
      errno = write_error_;
      return false;
    }
    bytes_.append(data, length);
    return true;
  }
  Status Place() override {
    ++placed_;
    return Status::Ok();
  }

 private:
  std::string& bytes_;
  int& placed_;
  int write_error_;
};

// The files as a test sets them up.  Every call the streams make is noted;
// a call they have no business making fails the test.
class FakeFiles final : public FileSystem {
 public:
  std::map<std::string, std::string> served;  // a path asked for -> the file opened in its place
  std::string refusal;                        // CreateOutput fails with this text
  int write_error = 0;                        // every write to an output fails with this errno
  int told_write_error = EROFS;              // what WriteErrorNumber says
  std::string written;                        // the bytes every output got
  int placed = 0;                             // outputs put in place
  std::FILE* output_input = nullptr;          // the stream the last output was made from
  std::vector<std::string> calls;

  std::FILE* OpenFile(const std::string& path, const char* mode) override {
    calls.push_back("OpenFile " + path + " " + mode);
    const auto it = served.find(path);
    if (it == served.end()) {
      errno = ENOENT;
      return nullptr;
    }
    return SystemServices().files.OpenFile(it->second, mode);
  }
  Status CreateOutput(const std::string& target, const OutputSource& input,
                      std::unique_ptr<OutputFile>& output) override {
    calls.push_back("CreateOutput " + target);
    output_input = input.stream;
    if (!refusal.empty()) return Status::Fail(refusal);
    output = std::make_unique<MemoryOutput>(written, placed, write_error);
    return Status::Ok();
  }
  void ClearLastError() override { calls.push_back("ClearLastError"); }
  int WriteErrorNumber(const std::string& target) override {
    calls.push_back("WriteErrorNumber " + target);
    return told_write_error;
  }

  bool NamesStream(const std::string&, std::FILE*) override { return Unexpected("NamesStream"); }
  bool RemoveFile(const std::string&) override { return Unexpected("RemoveFile"); }
  bool SameFile(const std::string&, const std::string&) override { return Unexpected("SameFile"); }
  bool IdentityOf(const std::string&, FileIdentity&) override { return Unexpected("IdentityOf"); }
  void HoldOutputFolder(const std::string&) override { Unexpected("HoldOutputFolder"); }
  void ReleaseOutputFolder(const std::string&) override { Unexpected("ReleaseOutputFolder"); }
  std::string CreateUniqueFile(const std::string&, const std::string&) override {
    Unexpected("CreateUniqueFile");
    return {};
  }
  void TrackTempFile(const std::string&) override { Unexpected("TrackTempFile"); }
  void ForgetTempFile(const std::string&) override { Unexpected("ForgetTempFile"); }

 private:
  bool Unexpected(const char* call) {
    ADD_FAILURE() << "a stream called FileSystem::" << call;
    return false;
  }
};

// A console that notes which streams were put in binary mode.
class FakeConsole final : public Console {
 public:
  std::vector<std::FILE*> binary;
  void SetBinaryMode(std::FILE* stream) override { binary.push_back(stream); }
  bool IsTerminal(std::FILE*) override {
    ADD_FAILURE() << "a stream asked whether it writes to a terminal";
    return false;
  }
  void PrepareCommandLineProcess() override { ADD_FAILURE() << "a stream prepared the process"; }
};

// What a writer on the fake files makes of one output, for every way the
// output can end: the old file never appears, nothing touches the disk.
TEST(TextStreamServices, AWriterMakesAndPlacesItsOutputThroughTheFilesItIsGiven) {
  ScratchDir dir;
  const std::string target = dir.File("out.k4t");
  const std::string refusal = texts::CannotCreateOutput(target, "Permission denied");
  const struct {
    const char* name;
    std::string refusal;
    int write_error;
    bool discard;
    bool opens;
    std::string closed;  // Close's message; empty: Ok
    std::string written;
    int placed;
  } cases[] = {
      {"placed when complete", "", 0, false, true, "", "a\r\nb\r\n", 1},
      {"refused when opened", refusal, 0, false, false, "", "", 0},
      {"a failed write is never placed", "", ENOSPC, false, true,
       texts::WriteError(target, std::strerror(ENOSPC)), "", 0},
      {"discarded before it is closed", "", 0, true, true, "", "", 0},
  };
  for (const auto& c : cases) {
    FakeFiles files;
    files.refusal = c.refusal;
    files.write_error = c.write_error;
    TextWriter out(files);
    const Status opened = out.Open(target);
    EXPECT_EQ(c.opens, opened.ok) << c.name;
    EXPECT_EQ(c.opens ? "" : c.refusal, opened.message) << c.name;
    EXPECT_EQ(c.opens, out.is_open()) << c.name;
    out.Write("a\nb\n");
    if (c.discard) out.Discard();
    const Status closed = out.Close();
    EXPECT_EQ(c.closed.empty(), closed.ok) << c.name;
    EXPECT_EQ(c.closed, closed.message) << c.name;
    EXPECT_EQ(c.written, files.written) << c.name;
    EXPECT_EQ(c.placed, files.placed) << c.name;
    EXPECT_EQ(std::vector<std::string>{"CreateOutput " + target}, files.calls) << c.name;
    EXPECT_FALSE(std::filesystem::exists(target)) << c.name;
  }
  // The whole-file helper takes the same files.
  FakeFiles files;
  ASSERT_TRUE(WriteTextFile(target, "x\n", files).ok);
  EXPECT_EQ("x\r\n", files.written);
  EXPECT_EQ(1, files.placed);
  EXPECT_FALSE(std::filesystem::exists(target));
}

// A reader opens what the file service hands it for the path it asks for,
// and the output made from it is checked against that very stream.
TEST(TextStreamServices, AReaderReadsWhatTheFilesItIsGivenServe) {
  ScratchDir dir;
  WriteBytes(dir.File("served.bin"), "x\r\ny\x1a" "after");
  const std::string asked = "no-such-folder/input.k4t";
  FakeFiles files;
  files.served[asked] = dir.File("served.bin");

  TextReader in(files);
  ASSERT_TRUE(in.Open(asked).ok);
  std::string text;
  ASSERT_TRUE(in.ReadAll(text).ok);
  EXPECT_EQ("x\ny", text);
  EXPECT_TRUE(in.ended_at_ctrl_z());
  TextWriter out(files);
  ASSERT_TRUE(out.Open("out.k4t", in.source()).ok);
  EXPECT_EQ(in.file(), files.output_input);
  out.Discard();
  EXPECT_EQ((std::vector<std::string>{"OpenFile " + asked + " rb", "CreateOutput out.k4t"}), files.calls);

  // A path the service does not serve fails with its reason.
  const std::string missing = "input.k4t";
  const Status refused = in.Open(missing);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(texts::CannotOpenInput(missing, std::strerror(ENOENT)), refused.message);
  EXPECT_FALSE(in.is_open());
  EXPECT_EQ("OpenFile input.k4t rb", files.calls.back());

  // The whole-file helper takes the same files.
  std::string whole;
  ASSERT_TRUE(ReadTextFile(asked, whole, files).ok);
  EXPECT_EQ("x\ny", whole);
  EXPECT_EQ("OpenFile " + asked + " rb", files.calls.back());
}

#ifdef __linux__
// Standard input and output: binary mode from the console given, and the
// reason of a failed write from the file service given, not the system's.
TEST(TextStreamServices, StandardStreamsTakeTheConsoleAndTheWriteErrorsTheyAreGiven) {
  ScratchDir dir;
  WriteBytes(dir.File("stdin"), "in\r\nput");
  FakeFiles files;
  FakeConsole console;

  const int saved_in = ::dup(0);
  const int file_in = ::open(dir.File("stdin").c_str(), O_RDONLY);
  ASSERT_GE(saved_in, 0);
  ASSERT_GE(file_in, 0);
  ASSERT_EQ(0, ::dup2(file_in, 0));
  std::clearerr(stdin);
  std::string text;
  {
    TextReader in(files);
    const Status read = in.ReadStdin(console);
    if (read) (void)in.ReadAll(text);
  }
  ::dup2(saved_in, 0);
  ::close(saved_in);
  ::close(file_in);
  std::clearerr(stdin);
  EXPECT_EQ("in\nput", text);
  EXPECT_EQ(std::vector<std::FILE*>{stdin}, console.binary);
  EXPECT_TRUE(files.calls.empty());

  // Standard output on a full device: the system would say ENOSPC, the
  // service given says EROFS.
  std::fflush(stdout);
  const int saved_out = ::dup(1);
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(saved_out, 0);
  ASSERT_GE(full, 0);
  ASSERT_EQ(1, ::dup2(full, 1));
  Status closed;
  {
    TextWriter out(files);
    out.AttachStdout(console);
    out.Write("lost\n");
    closed = out.Close();
  }
  __fpurge(stdout);  // what the full device refused is not written later
  ::dup2(saved_out, 1);
  ::close(saved_out);
  ::close(full);
  std::clearerr(stdout);
  EXPECT_FALSE(closed.ok);
  EXPECT_EQ(texts::WriteError("standard output", std::strerror(EROFS)), closed.message);
  EXPECT_EQ((std::vector<std::FILE*>{stdin, stdout}), console.binary);
  ASSERT_FALSE(files.calls.empty());
  EXPECT_EQ("ClearLastError", files.calls.front());
  EXPECT_EQ("WriteErrorNumber standard output", files.calls.back());
}
#endif

}  // namespace
}  // namespace k4t
