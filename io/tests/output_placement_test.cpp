// How outputs are put in place.  Every output is a new file: a new output has
// no name until it is complete, a replaced file is never written again (a
// reader that still has it open keeps its text), a link at the output's
// name is replaced and not written through, and a held folder is used as it
// was when it was held.  An output that is its own input is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/text_stream.h"
#include "io/services.h"
#include "tests/support/test_files.h"

#ifdef _WIN32
#include <windows.h>
#include <sddl.h>
#endif
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace k4t {
namespace {

namespace fs = std::filesystem;
using testing::Crlf;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class OutputPlacement : public ::testing::Test {
 protected:
  std::string Out(const std::string& name) { return dir_.File("out/" + name); }
  void SetUp() override { fs::create_directories(dir_.path() / "out"); }
  ScratchDir dir_;
};

#ifdef __linux__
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

// A replacement has no name while it is written either (a run that SIGKILL
// ends then leaves nothing): the folder shows the old file alone, in a
// held folder and in one opened for the output, until the new one takes
// its place.
TEST_F(OutputPlacement, AReplacementHasNoNameUntilItIsComplete) {
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held folder" : "folder opened for the output");
    WriteBytes(Out("old.k4t"), "old");
    std::unique_ptr<HeldOutputFolder> holding;
    if (held) holding = std::make_unique<HeldOutputFolder>(SystemServices().files, dir_.File("out"));
    {
      TextWriter out;
      ASSERT_TRUE(out.Open(Out("old.k4t")).ok);
      out.Write(std::string(100000, 'r'));  // more than one chunk: written before the close
      EXPECT_EQ((std::vector<std::string>{"old.k4t"}), Entries(dir_.path() / "out"));
      EXPECT_EQ("old", ReadBytes(Out("old.k4t")));
      ASSERT_TRUE(out.Close().ok);
    }
    EXPECT_EQ(std::string(100000, 'r'), ReadBytes(Out("old.k4t")));
    {
      TextWriter abandoned;
      ASSERT_TRUE(abandoned.Open(Out("old.k4t")).ok);
      abandoned.Write(std::string(100000, 'a'));
      EXPECT_EQ((std::vector<std::string>{"old.k4t"}), Entries(dir_.path() / "out"));
    }
    EXPECT_EQ(std::string(100000, 'r'), ReadBytes(Out("old.k4t")));
    EXPECT_EQ((std::vector<std::string>{"old.k4t"}), Entries(dir_.path() / "out"));
  }
}
#endif

TEST_F(OutputPlacement, ANameTakenWhileTheOutputIsWrittenIsReplaced) {
  const std::string path = Out("taken.k4t");
  TextWriter out;
  ASSERT_TRUE(out.Open(path).ok);
  WriteBytes(path, "made meanwhile");
  out.Write("ours");
  ASSERT_TRUE(out.Close().ok);
  EXPECT_EQ("ours", ReadBytes(path));
  EXPECT_EQ((std::vector<std::string>{"taken.k4t"}), Entries(dir_.path() / "out"));
}

TEST_F(OutputPlacement, OutputsLandCompleteWhateverTheSizesAndNothingStaysBehind) {
  // Longer, shorter and longer again than what each replaces, and a new name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a.k4t", std::string(5000, 'a') + "\n"}, {"b.k4t", "b\n"}, {"c.k4t", std::string(70000, 'c') + "\n"},
      {"new.k4t", "new\n"}, {"d.k4t", "d\n"}};
  for (const auto& [name, text] : cases)
    if (name != "new.k4t") WriteBytes(Out(name), std::string(300, '-'));
  {
    const HeldOutputFolder held(SystemServices().files, dir_.File("out"));
    for (const auto& [name, text] : cases) {
      ASSERT_TRUE(WriteTextFile(Out(name), text).ok) << name;
      EXPECT_EQ(Crlf(text), ReadBytes(Out(name))) << name;
    }
  }
  EXPECT_EQ((std::vector<std::string>{"a.k4t", "b.k4t", "c.k4t", "d.k4t", "new.k4t"}), Entries(dir_.path() / "out"));
}

#ifndef _WIN32
// A reader of an earlier output (an editor, a build, a second run reading
// the folder) must never see another file's text in what it has open.
// (Windows does not replace a file that is open without delete sharing.)
TEST_F(OutputPlacement, AReplacedFileThatIsStillOpenKeepsItsText) {
  WriteBytes(Out("x.k4t"), "first");
  std::ifstream reader(Out("x.k4t"), std::ios::binary);
  ASSERT_TRUE(reader.is_open());
  {
    const HeldOutputFolder held(SystemServices().files, dir_.File("out"));
    for (const char* text : {"second", "third", "a much longer fourth text"}) {
      ASSERT_TRUE(WriteTextFile(Out("x.k4t"), text).ok);
      ASSERT_TRUE(WriteTextFile(Out("y.k4t"), text).ok);
    }
  }
  EXPECT_EQ("first", std::string(std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()));
  EXPECT_EQ("a much longer fourth text", ReadBytes(Out("x.k4t")));
  EXPECT_EQ((std::vector<std::string>{"x.k4t", "y.k4t"}), Entries(dir_.path() / "out"));
}
#endif

TEST_F(OutputPlacement, AReplacedFileWithAnotherNameKeepsItsText) {
  WriteBytes(Out("x.k4t"), "old x");
  fs::create_hard_link(Out("x.k4t"), dir_.File("other-name"));
  ASSERT_TRUE(WriteTextFile(Out("x.k4t"), "new x").ok);
  EXPECT_EQ("old x", ReadBytes(dir_.File("other-name")));
  EXPECT_EQ("new x", ReadBytes(Out("x.k4t")));
}

TEST_F(OutputPlacement, AFolderInAnOutputsPlaceStaysWhereItIs) {
  fs::create_directories(dir_.path() / "out" / "d.k4t");
  WriteBytes(Out("d.k4t/inside"), "kept");
  const Status written = WriteTextFile(Out("d.k4t"), "text");
  EXPECT_FALSE(written.ok);
  EXPECT_EQ(0u, written.message.rfind("write error in " + Out("d.k4t") + ": ", 0)) << written.message;
  EXPECT_EQ("kept", ReadBytes(Out("d.k4t/inside")));
  EXPECT_EQ((std::vector<std::string>{"d.k4t"}), Entries(dir_.path() / "out"));
}

// An output whose name is its input (or a link to it) would destroy the text
// it translates: refused when opened, and when the name has come to be the
// input only while the output was written, when it is put in place.
TEST_F(OutputPlacement, AnOutputThatIsItsInputIsRefused) {
  WriteBytes(dir_.File("in.k4t"), "source");
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> input(std::fopen(dir_.File("in.k4t").c_str(), "rb"), std::fclose);
  ASSERT_TRUE(input);
  fs::create_hard_link(dir_.File("in.k4t"), Out("hard.k4t"));
  TextWriter refused;
  const Status opened = refused.Open(Out("hard.k4t"), input.get());
  EXPECT_FALSE(opened.ok);
  EXPECT_EQ("output file is the input file in " + Out("hard.k4t"), opened.message);

  TextWriter late;
  ASSERT_TRUE(late.Open(Out("late.k4t"), input.get()).ok);
  fs::create_hard_link(dir_.File("in.k4t"), Out("late.k4t"));
  late.Write("translation");
  const Status placed = late.Close();
  EXPECT_FALSE(placed.ok);
  EXPECT_EQ("output file is the input file in " + Out("late.k4t"), placed.message);
  EXPECT_EQ("source", ReadBytes(dir_.File("in.k4t")));
  EXPECT_EQ("source", ReadBytes(Out("late.k4t")));
  EXPECT_EQ((std::vector<std::string>{"hard.k4t", "late.k4t"}), Entries(dir_.path() / "out"));
}

// The input an output is checked against is the file its reader has open
// now, not one an earlier reader had (under the same stream and number).
TEST_F(OutputPlacement, AnOutputIsCheckedAgainstTheFileItsReaderHasOpenNow) {
  WriteBytes(dir_.File("first.k4t"), "first");
  WriteBytes(dir_.File("second.k4t"), "second");
  fs::create_hard_link(dir_.File("second.k4t"), Out("second.k4t"));
  TextReader in;
  for (const char* name : {"first.k4t", "second.k4t"}) {
    in.Close();
    ASSERT_TRUE(in.Open(dir_.File(name)).ok);
  }
  TextWriter out;
  const Status opened = out.Open(Out("second.k4t"), in.source());
  EXPECT_EQ("output file is the input file in " + Out("second.k4t"), opened.message);
  EXPECT_EQ("second", ReadBytes(dir_.File("second.k4t")));
}

// A temporary name must fit wherever the output's own name fits.
TEST_F(OutputPlacement, OutputsWithTheLongestNamesAreMadeAndReplaced) {
  const std::string name = std::string(251, 'n') + ".k4t";
  ASSERT_EQ(255u, name.size());
  ASSERT_TRUE(WriteTextFile(Out(name), "first").ok);
  ASSERT_TRUE(WriteTextFile(Out(name), "second").ok);
  EXPECT_EQ("second", ReadBytes(Out(name)));
  EXPECT_EQ((std::vector<std::string>{name}), Entries(dir_.path() / "out"));
}

#ifdef _WIN32
// Whether the DACL of `path` has an entry for `sid`; false also when it
// cannot be read.
bool DaclNames(const std::wstring& path, PSID sid) {
  DWORD size = 0;
  ::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size ? size : 1);
  PSECURITY_DESCRIPTOR descriptor = buffer.data();
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  if (!::GetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor, size, &size) ||
      !::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present || !dacl)
    return false;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    if (::EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, sid)) return true;
  }
  return false;
}

// The old file at an output's name may be another account's (a shared
// folder), with a DACL that lets that account write: the output is the new
// file as the run made it, with the folder's security for a new file and
// attributes of its own, nothing handed on from the old one (as ReplaceFileW
// would hand on its ACL and attributes).
TEST_F(OutputPlacement, AReplacedFileHandsNeitherItsSecurityNorItsAttributesOn) {
  const std::string path = Out("theirs.k4t");
  const std::wstring wide = fs::path(path).wstring();
  WriteBytes(path, "theirs");
  // Full access for Anonymous Logon, which no new file gets.
  PSECURITY_DESCRIPTOR planted = nullptr;
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;WD)(A;;FA;;;AN)", SDDL_REVISION_1,
                                                                    &planted, nullptr));
  const BOOL set = ::SetFileSecurityW(wide.c_str(), DACL_SECURITY_INFORMATION, planted);
  ::LocalFree(planted);
  ASSERT_TRUE(set);
  ASSERT_TRUE(::SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  BYTE anonymous_sid[SECURITY_MAX_SID_SIZE];
  DWORD sid_size = sizeof anonymous_sid;
  ASSERT_TRUE(::CreateWellKnownSid(WinAnonymousSid, nullptr, anonymous_sid, &sid_size));
  const bool dacl_kept = DaclNames(wide, anonymous_sid);
  const DWORD old_attributes = ::GetFileAttributesW(wide.c_str());
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, old_attributes);
  // Where the file system keeps neither, there is nothing the output could
  // take over.
  if (!dacl_kept && !(old_attributes & FILE_ATTRIBUTE_HIDDEN)) GTEST_SKIP() << "no ACL or attributes kept here";
  if (!dacl_kept) std::printf("note: this file system keeps no ACL: the attributes alone are checked\n");

  ASSERT_TRUE(WriteTextFile(path, "ours").ok);
  EXPECT_EQ("ours", ReadBytes(path));
  if (dacl_kept) { EXPECT_FALSE(DaclNames(wide, anonymous_sid)); }
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  ASSERT_NE(INVALID_FILE_ATTRIBUTES, attributes);
  if (old_attributes & FILE_ATTRIBUTE_HIDDEN) { EXPECT_EQ(0u, attributes & FILE_ATTRIBUTE_HIDDEN); }
  if (old_attributes & FILE_ATTRIBUTE_SYSTEM) { EXPECT_EQ(0u, attributes & FILE_ATTRIBUTE_SYSTEM); }
  EXPECT_EQ((std::vector<std::string>{"theirs.k4t"}), Entries(dir_.path() / "out"));
}
#endif

#ifndef _WIN32
// 0666 less the umask, as the system gives a new file.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A user id and a group id that nobody here has (the tests that need them
// give files to them, which only root may).
constexpr uid_t kOtherUser = 12345;
constexpr gid_t kOtherGroup = 12345;
bool MayGiveFilesAway() { return ::geteuid() == 0; }

// One file that an output replaces: how it is made, what the output's new
// file then has.
struct Replaced {
  const char* name;
  mode_t mode;
  bool other_user;   // made by kOtherUser
  bool other_group;  // given kOtherGroup
  mode_t expected;   // 0: NewFileMode()
  bool keeps_group;  // the new file has kOtherGroup too
};

void CheckReplacements(const std::function<std::string(const std::string&)>& out,
                       const std::vector<Replaced>& cases) {
  for (const Replaced& c : cases) {
    const std::string path = out(c.name);
    WriteBytes(path, "old");
    ASSERT_EQ(0, ::chown(path.c_str(), c.other_user ? kOtherUser : static_cast<uid_t>(-1),
                         c.other_group ? kOtherGroup : static_cast<gid_t>(-1))) << c.name;
    ASSERT_EQ(0, ::chmod(path.c_str(), c.mode)) << c.name;
  }
  for (const Replaced& c : cases) ASSERT_TRUE(WriteTextFile(out(c.name), "new").ok) << c.name;
  for (const Replaced& c : cases) {
    struct stat st;
    ASSERT_EQ(0, ::stat(out(c.name).c_str(), &st));
    EXPECT_EQ(c.expected ? c.expected : NewFileMode(), st.st_mode & 07777) << c.name;
    EXPECT_EQ(::geteuid(), st.st_uid) << c.name;
    if (c.keeps_group) { EXPECT_EQ(kOtherGroup, st.st_gid) << c.name; }
    else { EXPECT_EQ(::getegid(), st.st_gid) << c.name; }
    EXPECT_EQ("new", ReadBytes(out(c.name))) << c.name;
  }
}

// The user's own file: its permissions stay, never setuid, setgid or
// sticky (a new file would not have those either), and so does its group,
// or the group bits would go to another group.
TEST_F(OutputPlacement, EachOutputKeepsTheModeOfTheFileItReplaces) {
  std::vector<Replaced> cases = {
      {"a", 0600, false, false, 0600, false}, {"b", 0644, false, false, 0644, false},
      {"c", 0640, false, false, 0640, false}, {"d", 0600, false, false, 0600, false},
      {"e", 0755, false, false, 0755, false}, {"f", 0400, false, false, 0400, false},
      {"setuid", 06777, false, false, 0777, false}, {"sticky", 01644, false, false, 0644, false},
  };
  if (MayGiveFilesAway()) cases.push_back({"group", 0660, false, true, 0660, true});
  CheckReplacements([this](const std::string& name) { return Out(name); }, cases);
}

// Another user's file in a folder shared with them (or a file they made
// first under the output's name there) is replaced by a new file of the
// user who runs the conversion, with a new file's mode: the other user's
// choice of mode would let them change, or run with this user's rights,
// what this user converts.
TEST_F(OutputPlacement, AnotherUsersFileIsReplacedByANewFileWithANewFilesMode) {
  if (!MayGiveFilesAway()) GTEST_SKIP() << "files are given to another user only by root";
  ASSERT_EQ(0, ::chmod(dir_.File("out").c_str(), 01777));
  const std::vector<Replaced> cases = {
      {"setuid", 06777, true, false, 0, false}, {"open", 0666, true, false, 0, false},
      {"closed", 0600, true, false, 0, false}, {"their_group", 0660, true, true, 0, false},
  };
  CheckReplacements([this](const std::string& name) { return Out(name); }, cases);
  {
    const HeldOutputFolder held(SystemServices().files, dir_.File("out"));
    CheckReplacements([this](const std::string& name) { return Out("held_" + name); }, cases);
  }
  ASSERT_TRUE(WriteTextFile(Out("new"), "new").ok);
  struct stat st;
  ASSERT_EQ(0, ::stat(Out("new").c_str(), &st));
  EXPECT_EQ(NewFileMode(), st.st_mode & 07777);
}

// A link put at an output's name (by anyone, at any time) never makes the
// run write into the file it points to; a link to a device still reaches it.
TEST_F(OutputPlacement, ALinkAtTheOutputsNameIsReplacedNotWrittenThrough) {
  WriteBytes(dir_.File("victim.k4t"), "victim");
  fs::create_symlink("../victim.k4t", Out("planted.k4t"));
  ASSERT_TRUE(WriteTextFile(Out("planted.k4t"), "output").ok);
  EXPECT_EQ("victim", ReadBytes(dir_.File("victim.k4t")));
  EXPECT_FALSE(fs::is_symlink(Out("planted.k4t")));
  EXPECT_EQ("output", ReadBytes(Out("planted.k4t")));

  TextWriter late;
  ASSERT_TRUE(late.Open(Out("late.k4t")).ok);
  fs::create_symlink("../victim.k4t", Out("late.k4t"));
  late.Write("late output");
  ASSERT_TRUE(late.Close().ok);
  EXPECT_EQ("victim", ReadBytes(dir_.File("victim.k4t")));
  EXPECT_EQ("late output", ReadBytes(Out("late.k4t")));

  fs::create_symlink("/dev/null", Out("null"));
  ASSERT_TRUE(WriteTextFile(Out("null"), "gone").ok);
  EXPECT_TRUE(fs::is_symlink(Out("null")));
}

// The batch looks at each output's name (is it an input?) before it reads
// the input, and the output opened next under that name goes by that look:
// whatever the name became meanwhile is met as a change while the output is
// written, so the input is still refused and nothing stays behind.
TEST_F(OutputPlacement, ANameThatChangesAfterTheBatchsLookIsMetWhenPlaced) {
  WriteBytes(dir_.File("in.k4t"), "source");
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> input(std::fopen(dir_.File("in.k4t").c_str(), "rb"), std::fclose);
  ASSERT_TRUE(input);
  const struct {
    const char* name;
    bool there;                     // a file has the name when the batch looks
    void (*change)(const std::string& path, const std::string& in);
    const char* text;               // what the name holds in the end
    const char* refusal;            // how placing it fails, or null
  } cases[] = {
      {"linked.k4t", true, [](const std::string& p, const std::string& in) { fs::remove(p); fs::create_hard_link(in, p); },
       "source", "output file is the input file in "},
      {"taken.k4t", false, [](const std::string& p, const std::string&) { WriteBytes(p, "made meanwhile"); }, "ours",
       nullptr},
      {"gone.k4t", true, [](const std::string& p, const std::string&) { fs::remove(p); }, "ours", nullptr},
      {"folder.k4t", true, [](const std::string& p, const std::string&) { fs::remove(p); fs::create_directory(p); },
       nullptr, "write error in "},
  };
  for (const auto& c : cases)
    if (c.there) WriteBytes(Out(c.name), "old");
  {
    const HeldOutputFolder held(SystemServices().files, dir_.File("out"));
    for (const auto& c : cases) {
      const std::string path = Out(c.name);
      FileIdentity id;
      EXPECT_EQ(c.there, SystemServices().files.IdentityOf(path, id)) << c.name;
      c.change(path, dir_.File("in.k4t"));
      TextWriter out;
      Status placed = out.Open(path, input.get());
      if (placed.ok) {
        out.Write("ours");
        placed = out.Close();
      }
      EXPECT_EQ(c.refusal == nullptr, placed.ok) << c.name << ": " << placed.message;
      if (c.refusal) { EXPECT_EQ(0u, placed.message.rfind(c.refusal + path, 0)) << placed.message; }
      if (c.text) { EXPECT_EQ(c.text, ReadBytes(path)) << c.name; }
    }
  }
  EXPECT_EQ("source", ReadBytes(dir_.File("in.k4t")));
  EXPECT_TRUE(fs::is_directory(Out("folder.k4t")));
  EXPECT_EQ((std::vector<std::string>{"folder.k4t", "gone.k4t", "linked.k4t", "taken.k4t"}),
            Entries(dir_.path() / "out"));
}

// The destination replaced by a link to another folder while a run writes
// into it: the outputs still land in the folder that was held.
TEST_F(OutputPlacement, AHeldFolderIsUsedAsItWasWhenHeld) {
  fs::create_directories(dir_.path() / "src");
  WriteBytes(dir_.File("src/a.k4t"), "source a");
  {
    const HeldOutputFolder held(SystemServices().files, dir_.File("out"));
    ASSERT_TRUE(WriteTextFile(Out("first.k4t"), "first").ok);
    fs::rename(dir_.path() / "out", dir_.path() / "moved");
    fs::create_directory_symlink("src", dir_.path() / "out");
    ASSERT_TRUE(WriteTextFile(Out("a.k4t"), "translation").ok);
    WriteBytes(dir_.File("moved/old.k4t"), "old");
    ASSERT_TRUE(WriteTextFile(Out("old.k4t"), "replaced").ok);
  }
  EXPECT_EQ("source a", ReadBytes(dir_.File("src/a.k4t")));
  EXPECT_EQ((std::vector<std::string>{"a.k4t"}), Entries(dir_.path() / "src"));
  EXPECT_EQ("translation", ReadBytes(dir_.File("moved/a.k4t")));
  EXPECT_EQ("replaced", ReadBytes(dir_.File("moved/old.k4t")));
  EXPECT_EQ((std::vector<std::string>{"a.k4t", "first.k4t", "old.k4t"}), Entries(dir_.path() / "moved"));
}
#endif

#ifdef __linux__
// What this process has open in `folder`: the folder itself, or a file in
// it (also one without a name).
std::vector<std::string> OpenIn(const fs::path& folder) {
  const std::string prefix = fs::canonical(folder).string();
  std::vector<std::string> open;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.compare(0, prefix.size(), prefix) == 0 &&
        (target.size() == prefix.size() || target[prefix.size()] == '/'))
      open.push_back(target);
  }
  return open;
}

// A held folder's outputs may use files made ahead for them; whatever was
// made and not used is let go with the folder, and none of it ever has a
// name.
TEST_F(OutputPlacement, AHeldFolderLeavesNothingOpenOnceLetGo) {
  const fs::path out = dir_.path() / "out";
  std::vector<std::string> names;
  for (int round = 0; round < 3; ++round) {
    {
      const HeldOutputFolder held(SystemServices().files, dir_.File("out"));
      for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(round) + "-" + std::to_string(i) + ".k4t";
        ASSERT_TRUE(WriteTextFile(Out(name), name).ok) << name;
        names.push_back(name);
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, Entries(out));
    }
    EXPECT_EQ(std::vector<std::string>{}, OpenIn(out)) << "round " << round;
  }
  for (const std::string& name : names) EXPECT_EQ(name, ReadBytes(Out(name)));
}
#endif

#ifdef __linux__
// A run that SIGKILL ends between giving an output its hidden name and the
// rename (or, on a file system without files that have no name, while it
// writes) leaves the hidden file; the next batch into the folder removes
// it, and only it: never a file of a process that is still there, nor one
// of another user, nor anything that is not such a file.
TEST_F(OutputPlacement, AHeldFolderLosesTheHiddenFilesOfEndedRuns) {
  // No process ever has the id pid_max: the system gives out ids below it.
  std::ifstream limit("/proc/sys/kernel/pid_max");
  long pid_max = 0;
  ASSERT_TRUE(limit >> pid_max);
  const std::string ended = std::to_string(pid_max);
  ASSERT_EQ(-1, ::kill(static_cast<pid_t>(pid_max), 0));
  ASSERT_EQ(ESRCH, errno);
  const std::string self = std::to_string(::getpid());
  const std::string parent = std::to_string(::getppid());
  enum Kind { kFile, kOtherUsersFile, kFolder, kLink };
  const struct {
    std::string name;
    Kind kind;
    bool removed;
  } cases[] = {
      {".k4t" + ended + "-0.tmp", kFile, true},
      {".k4t" + ended + "-17.tmp", kFile, true},
      {".k4t" + self + "-0.tmp", kFile, false},     // this process
      {".k4t" + parent + "-3.tmp", kFile, false},   // a live one
      {".k4t1-0.tmp", kFile, false},                // init
      {".k4t" + ended + "-1.tmp", kOtherUsersFile, false},
      {".k4t" + ended + "-2.tmp", kFolder, false},
      {".k4t" + ended + "-3.tmp", kLink, false},
      // Names that HiddenName never makes.
      {".k4t" + ended + ".tmp", kFile, false},
      {".k4t" + ended + "-.tmp", kFile, false},
      {".k4t" + ended + "-4.tmpx", kFile, false},
      {".k4t" + ended + "-x.tmp", kFile, false},
      {".k4t0" + ended + "-5.tmp", kFile, false},
      {".k4t-" + ended + "-6.tmp", kFile, false},
      {".k4t0-7.tmp", kFile, false},
      {".k4t99999999999999999999-8.tmp", kFile, false},
      {"k4t" + ended + "-9.tmp", kFile, false},
      {".K4T" + ended + "-10.tmp", kFile, false},
  };
  for (const auto& c : cases) {
    const std::string path = Out(c.name);
    if (c.kind == kOtherUsersFile && !MayGiveFilesAway()) continue;
    switch (c.kind) {
      case kFile: case kOtherUsersFile: WriteBytes(path, "partial"); break;
      case kFolder: fs::create_directory(path); break;
      case kLink: fs::create_symlink("../target", path); break;
    }
    if (c.kind == kOtherUsersFile) { ASSERT_EQ(0, ::lchown(path.c_str(), kOtherUser, kOtherGroup)); }
  }
  WriteBytes(dir_.File("target"), "target");
  {
    const HeldOutputFolder held(SystemServices().files, dir_.File("out"));
    ASSERT_TRUE(WriteTextFile(Out("a.k4t"), "a").ok);
  }
  for (const auto& c : cases) {
    if (c.kind == kOtherUsersFile && !MayGiveFilesAway()) continue;
    EXPECT_EQ(!c.removed, fs::symlink_status(Out(c.name)).type() != fs::file_type::not_found) << c.name;
  }
  EXPECT_EQ("target", ReadBytes(dir_.File("target")));
  EXPECT_EQ("a", ReadBytes(Out("a.k4t")));
}
#endif

}  // namespace
}  // namespace k4t
