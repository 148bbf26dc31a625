// How outputs are put in place.  A new output has no name until it is
// complete.  In a batch the file an output replaces may be kept and written
// again as a later output, so what lands must still be exactly the new text,
// with the replaced file's mode, and nothing that other names or other users
// can see may ever be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "common/text_stream.h"
#include "platform/services.h"
#include "test_files.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace k4t {
namespace {

namespace fs = std::filesystem;
using testing::Crlf;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// The order of a directory iterator is unspecified, so the names are sorted for comparison.
// Subfolders are listed by name but not entered.
std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Outputs go to a subfolder of their own, so that Entries shows any stray file a writer leaves
// there, while a test can keep other files beside it in the scratch folder.
class OutputPlacement : public ::testing::Test {
 protected:
  std::string Out(const std::string& name) { return dir_.File("out/" + name); }
  void SetUp() override { fs::create_directories(dir_.path() / "out"); }
  ScratchDir dir_;
};

#ifdef __linux__
// The folder is listed while the first output is still open, when 100000 characters have been
// written and no name may show. The second writer is destroyed without Close and must leave no
// file, so only the first name remains at the end.
TEST_F(OutputPlacement, ANewOutputHasNoNameUntilItIsComplete) {
  {
    TextWriter out;
    ASSERT_TRUE(out.Open(Out("new.k4t")).ok);
    out.Write(std::string(100000, 'n'));
    EXPECT_TRUE(Entries(dir_.path() / "out").empty());
    ASSERT_TRUE(out.Close().ok);
  }
  EXPECT_EQ(std::string(100000, 'n'), ReadBytes(Out("new.k4t")));
  {
    TextWriter abandoned;
    ASSERT_TRUE(abandoned.Open(Out("abandoned.k4t")).ok);
    abandoned.Write("never seen");
  }
  EXPECT_EQ((std::vector<std::string>{"new.k4t"}), Entries(dir_.path() / "out"));
}
#endif

// The file appears after Open and before Close, so the writer cannot have seen it when it started.
// Close must still succeed and put the new text under the name, both alone and with a batch alive.
TEST_F(OutputPlacement, ANameTakenWhileTheOutputIsWrittenIsReplaced) {
  for (const bool in_batch : {false, true}) {
    const std::string path = Out(in_batch ? "batch.k4t" : "single.k4t");
    // Declared before the writer, so that the batch is destroyed after it.
    std::unique_ptr<OutputBatch> batch;
    if (in_batch) batch = std::make_unique<OutputBatch>(SystemServices());
    TextWriter out;
    ASSERT_TRUE(out.Open(path).ok);
    WriteBytes(path, "made meanwhile");
    out.Write("ours");
    ASSERT_TRUE(out.Close().ok) << in_batch;
    EXPECT_EQ("ours", ReadBytes(path)) << in_batch;
  }
  EXPECT_EQ((std::vector<std::string>{"batch.k4t", "single.k4t"}), Entries(dir_.path() / "out"));
}

// Four old files of 300 bytes are replaced by texts of 5001, 2, 70001 and 2 characters. If a kept
// file were written again without being cut to size, the rest of its old text would show behind a
// short output such as "b\n".
TEST_F(OutputPlacement, OutputsLandCompleteWhateverTheSizesAndNothingStaysBehind) {
  // Longer, shorter and longer again than what each replaces, and a new name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a.k4t", std::string(5000, 'a') + "\n"}, {"b.k4t", "b\n"}, {"c.k4t", std::string(70000, 'c') + "\n"},
      {"new.k4t", "new\n"}, {"d.k4t", "d\n"}};
  // new.k4t is left out, so that one output in the middle has nothing to replace.
  for (const auto& [name, text] : cases)
    if (name != "new.k4t") WriteBytes(Out(name), std::string(300, '-'));
  {
    OutputBatch batch(SystemServices());
    for (const auto& [name, text] : cases) {
      ASSERT_TRUE(WriteTextFile(Out(name), text).ok) << name;
      // Checked while the batch is still alive: each output has to be complete after its own
      // write. The writer stores line feeds as CR LF, so "b\n" is three bytes in the file.
      EXPECT_EQ(Crlf(text), ReadBytes(Out(name))) << name;
    }
  }
  // Listed after the batch has ended, when no spare file may be left.
  EXPECT_EQ((std::vector<std::string>{"a.k4t", "b.k4t", "c.k4t", "d.k4t", "new.k4t"}), Entries(dir_.path() / "out"));
}

TEST_F(OutputPlacement, AReplacedFileWithAnotherNameKeepsItsText) {
  WriteBytes(Out("x.k4t"), "old x");
  // Both names now lead to the same file. Writing a later output into it would change the text
  // seen under the other name, which has to stay "old x".
  fs::create_hard_link(Out("x.k4t"), dir_.File("other-name"));
  WriteBytes(Out("y.k4t"), "old y");
  {
    OutputBatch batch(SystemServices());
    ASSERT_TRUE(WriteTextFile(Out("x.k4t"), "new x").ok);
    ASSERT_TRUE(WriteTextFile(Out("y.k4t"), "new y").ok);
    // A later output with a new name, the point at which a replaced file could be written again.
    ASSERT_TRUE(WriteTextFile(Out("z.k4t"), "new z").ok);
  }
  EXPECT_EQ("old x", ReadBytes(dir_.File("other-name")));
  EXPECT_EQ("new x", ReadBytes(Out("x.k4t")));
  EXPECT_EQ("new y", ReadBytes(Out("y.k4t")));
  EXPECT_EQ("new z", ReadBytes(Out("z.k4t")));
}

TEST_F(OutputPlacement, AFolderInAnOutputsPlaceStaysWhereItIs) {
  WriteBytes(Out("x.k4t"), "old x");
  fs::create_directories(dir_.path() / "out" / "d.k4t");
  // Gives the folder content, so that the test also notices if it is emptied or replaced.
  WriteBytes(Out("d.k4t/inside"), "kept");
  {
    OutputBatch batch(SystemServices());
    ASSERT_TRUE(WriteTextFile(Out("x.k4t"), "new x").ok);
    EXPECT_FALSE(WriteTextFile(Out("d.k4t"), "text").ok);
    // Follows the failed write to show that the batch can still place outputs after it.
    ASSERT_TRUE(WriteTextFile(Out("y.k4t"), "new y").ok);
  }
  EXPECT_EQ("kept", ReadBytes(Out("d.k4t/inside")));
  EXPECT_EQ("new y", ReadBytes(Out("y.k4t")));
  EXPECT_EQ((std::vector<std::string>{"d.k4t", "x.k4t", "y.k4t"}), Entries(dir_.path() / "out"));
}

#ifndef _WIN32
// Neighbouring files differ in mode, so a file written again with the mode it had before would be
// noticed, for instance 0600 where 0644 is expected.
TEST_F(OutputPlacement, EachOutputKeepsTheModeOfTheFileItReplaces) {
  const std::vector<std::pair<std::string, mode_t>> modes = {{"a", 0600}, {"b", 0644}, {"c", 0640}, {"d", 0600}};
  for (const auto& [name, mode] : modes) {
    WriteBytes(Out(name), "old");
    // Set explicitly, because the mode of a newly created file depends on the umask.
    ASSERT_EQ(0, ::chmod(Out(name).c_str(), mode));
  }
  {
    OutputBatch batch(SystemServices());
    for (const auto& [name, mode] : modes) ASSERT_TRUE(WriteTextFile(Out(name), "new").ok);
  }
  for (const auto& [name, mode] : modes) {
    struct stat st;
    ASSERT_EQ(0, ::stat(Out(name).c_str(), &st));
    // The mask removes the file type bits and keeps the permission, set-ID and sticky bits.
    EXPECT_EQ(mode, st.st_mode & 07777) << name;
  }
}

TEST_F(OutputPlacement, AFileOfAnotherUserIsNeverWrittenAgain) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  WriteBytes(Out("theirs"), "old");
  // A group of -1 leaves the group as it is; only the owner changes.
  ASSERT_EQ(0, ::chown(Out("theirs").c_str(), 54321, static_cast<gid_t>(-1)));
  {
    OutputBatch batch(SystemServices());
    ASSERT_TRUE(WriteTextFile(Out("theirs"), "replaced").ok);
    // Written after the foreign file was replaced. If that file were used again, "mine" would
    // belong to the other user, which the owner check below would show.
    ASSERT_TRUE(WriteTextFile(Out("mine"), "new").ok);
  }
  struct stat st;
  ASSERT_EQ(0, ::stat(Out("mine").c_str(), &st));
  EXPECT_EQ(::geteuid(), st.st_uid);
  EXPECT_EQ("new", ReadBytes(Out("mine")));
}
#endif

}  // namespace
}  // namespace k4t
