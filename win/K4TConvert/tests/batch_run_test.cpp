// The batch run against a fake dialog: numbered-tag mode in process, and
// component mode through COM against the registered K4Tprep.dll.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdlib>

#include "win/K4TConvert/batch_run.h"
#include "win/K4TConvert/tests/fake_batch_dialog.h"
#include "win/K4TConvert/tests/test_support.h"

namespace k4t::apptest {
namespace {

using ::testing::ElementsAre;

// The frame that the expected outputs share: kHead in front of the translated text, kTail behind
// it. Both are written with bare LF; Crlf is applied once to the whole expected text, so do not
// put CRs in here.
const std::string kHead = "/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n";
const std::string kTail = "\n/* VarnoKIT ) */";
// Numbered-tag inputs: a good one and what it becomes, a failing one and
// what the translator leaves after the failure.
const std::string kNumberedGood = "/*~A:1*/\nx;\n/*~E:A1*/\n";
const std::string kNumberedGoodOut = Crlf(kHead + "/* VarnoKIT (0\n */\nx;\n/* VarnoKIT ) */\n" + kTail);
// The end tag has no opening tag before it, which makes the translation fail there; "b;" behind it
// therefore does not appear in the expected output.
const std::string kNumberedBad = "a;\n/*~E:A1*/\nb;";
// Even after the failure the tail is expected, directly behind the text that came before the bad
// tag.
const std::string kNumberedBadOut = Crlf(kHead + "a;\n" + kTail);
// Inputs for K4Tprep; its file-type test wants at least 50 characters.
const std::string kLegacyHead = "/*~XSF_LANGUAGE: C/C++*/\nint first;\nint second;\nint third;\n";
// kLegacyHead alone has 59 characters, so the inputs built on it pass the length test whatever
// follows.
const std::string kLegacyGood = kLegacyHead + "x;\n";
// An end tag with nothing open: long enough to be accepted as a K4T file, but a parse error later
// on.
const std::string kLegacyBad = kLegacyHead + "/*~E*/\n";
// With 29 characters it stays below the 50 that the file-type test wants, and it has no language
// tag either.
const std::string kNotK4T = "int main(void) { return 0; }\n";

// Gives each test a scratch folder with an "out" folder in it and a fake dialog. A test fills the
// fake, runs the batch and then compares what the fake recorded and what lies on disk. The
// destination is not set here, so a test has to assign it.
class BatchRun : public ::testing::Test {
 protected:
  // Writes an input file and returns its path. Tests call this repeatedly with the same folder, so
  // Folder must accept one that already exists; different folders allow two inputs of one name.
  std::string Input(const std::string& name, const std::string& text, const std::string& folder = "in") {
    std::string path = dir_.Folder(folder) + "\\" + name;
    WriteBytes(path, text);
    return path;
  }
  std::string Out(const std::string& name) const { return dest_ + "\\" + name; }

  ScratchDir dir_;
  // Its initializer uses dir_, so it has to stay declared behind that member.
  std::string dest_ = dir_.Folder("out");
  FakeBatchDialog dialog_;
};

// For the runs that go through the registered COM component. The tests leave `numbered` at the
// fake's default and rely on that being component mode.
class ComponentBatchRun : public BatchRun {
 protected:
  void SetUp() override {
    // SUCCEEDED also accepts S_FALSE, which needs a matching CoUninitialize just as S_OK does.
    // TearDown runs after a skip too, so the pair stays balanced.
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    CLSID clsid;
    if (FAILED(::CLSIDFromProgID(L"K4Tprep.Parser", &clsid)))
      GTEST_SKIP() << "K4Tprep.Parser is not registered: build K4Tprep.dll and run these tests through ctest "
                      "(fixture registered_K4Tprep)";
    dialog_.destination = dest_;
  }
  void TearDown() override { ::CoUninitialize(); }
};

TEST_F(BatchRun, EmptyListOrDestinationOnlyTellsTheUser) {
  dialog_.destination = dest_;
  RunBatchConversion(dialog_, SystemServices());
  EXPECT_THAT(dialog_.messages, ElementsAre("Bitte Dateien zum konvertieren angeben"));

  FakeBatchDialog no_destination;
  no_destination.files = {Input("a.k4t", kNumberedGood)};
  RunBatchConversion(no_destination, SystemServices());
  EXPECT_THAT(no_destination.messages, ElementsAre("Bitte ein Ausgabeverzeichnis angeben"));

  // Both runs must end after the one read of the controls: the quit button is not touched, the
  // range still has the fake's -1, and nothing is counted or listed.
  for (const FakeBatchDialog* d : {&dialog_, &no_destination}) {
    EXPECT_EQ(1, d->reads);
    EXPECT_TRUE(d->quit_states.empty());
    EXPECT_EQ(-1, d->range);
    EXPECT_TRUE(d->positions.empty());
    EXPECT_TRUE(d->failed.empty());
  }
  EXPECT_FALSE(FileExists(Out("a.k4t")));
}

TEST_F(BatchRun, NumberedThreeFilesSecondFailing) {
  dialog_.numbered = TRUE;
  dialog_.destination = dest_;
  const std::string bad = Input("b.k4t", kNumberedBad);
  dialog_.files = {Input("a.k4t", kNumberedGood), bad, Input("c.k4t", kNumberedGood)};
  RunBatchConversion(dialog_, SystemServices());

  EXPECT_EQ(3, dialog_.range);
  EXPECT_THAT(dialog_.positions, ElementsAre(1, 2, 3));
  // Quitting is blocked once and allowed again once for the whole run, not per file, and the
  // failure in the middle does not change that.
  EXPECT_THAT(dialog_.quit_states, ElementsAre(FALSE, TRUE));
  EXPECT_THAT(dialog_.messages, ElementsAre("parse error in " + bad + "."));
  EXPECT_THAT(dialog_.failed, ElementsAre(bad));
  EXPECT_EQ(1, dialog_.reads);
  // The controls are written three times for three files but read only once, so what the user
  // changes during a run is not picked up.
  EXPECT_EQ(3, dialog_.writes);
  EXPECT_EQ(kNumberedGoodOut, ReadBytes(Out("a.k4t")));
  // A failed translation leaves what the translator wrote; the good file
  // after it holds its own translation only.
  EXPECT_EQ(kNumberedBadOut, ReadBytes(Out("b.k4t")));
  EXPECT_EQ(kNumberedGoodOut, ReadBytes(Out("c.k4t")));
}

TEST_F(BatchRun, OutputPathsAndSameNames) {
  // A destination that ends in a backslash gets a second one.
  EXPECT_EQ("C:\\\\a.k4t", OutputPathFor("C:\\", "D:\\x\\a.k4t", SystemServices().paths));
  EXPECT_EQ("\\\\server\\share\\a.k4t", OutputPathFor("\\\\server\\share", "a.k4t", SystemServices().paths));
  // A path without a folder is a file name as a whole.
  EXPECT_EQ("a.k4t", FileNameOf("a.k4t", SystemServices().paths));

  // Two inputs of one name: the later one wins.  The doubled backslash
  // still names the folder.
  dialog_.numbered = TRUE;
  dialog_.destination = dest_ + "\\";
  dialog_.files = {Input("same.k4t", kNumberedBad, "first"), Input("same.k4t", kNumberedGood, "second")};
  RunBatchConversion(dialog_, SystemServices());
  EXPECT_EQ(kNumberedGoodOut, ReadBytes(Out("same.k4t")));
  // The first input fails and leaves its partial output, which the second then replaces. The file
  // thus holds a good translation while the list still has the one failure.
  EXPECT_EQ(1u, dialog_.failed.size());
}

TEST_F(BatchRun, OutputThatIsTheSourceIsRefusedInBothModes) {
  for (BOOL numbered : {TRUE, FALSE}) {
    FakeBatchDialog dialog;
    dialog.numbered = numbered;
    // Written anew for each mode, so that damage done in the first pass cannot influence the
    // second.
    const std::string source = Input("keep.k4t", kNumberedGood);
    // Input() puts the file into "in"; with the same folder as destination, the output path is the
    // source path.
    dialog.destination = dir_.path() + "\\in";
    dialog.files = {source};
    RunBatchConversion(dialog, SystemServices());
    EXPECT_EQ(kNumberedGood, ReadBytes(source)) << "numbered " << numbered;
    EXPECT_THAT(dialog.failed, ElementsAre(source));
    ASSERT_EQ(1u, dialog.messages.size());
    EXPECT_NE(std::string::npos, dialog.messages[0].find(source));
    EXPECT_THAT(dialog.quit_states, ElementsAre(FALSE, TRUE));
  }
}

// The names in a folder: what a run left there, temporary files included.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &found);
  // A folder that cannot be searched yields the same empty list as an empty one, so a caller
  // should expect at least one name.
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileA(h, &found));
  ::FindClose(h);
  return names;
}

TEST_F(BatchRun, SameNameSourceInsideTheDestinationIsNeverOverwritten) {
  // a\x.k4t would be written over b\x.k4t, another input of the run, before
  // that one is converted; in either order, in either mode.
  struct Case {
    BOOL numbered;
    const char* destination;
  };
  // With destination "b" the first file would land on the second input and the second on itself;
  // with "a" the first would land on itself and the second on the first input. Both files are thus
  // refused in each of the four cases.
  for (const Case& c : {Case{TRUE, "b"}, Case{TRUE, "a"}, Case{FALSE, "b"}, Case{FALSE, "a"}}) {
    SCOPED_TRACE(std::string("numbered ") + (c.numbered ? "yes" : "no") + ", destination " + c.destination);
    const std::string first = Input("x.k4t", c.numbered ? kNumberedGood : kLegacyGood, "a");
    const std::string second = Input("x.k4t", c.numbered ? kNumberedBad : kLegacyBad, "b");
    // Taken before the run, because the inputs differ from case to case and the comparison needs
    // the bytes as they were written.
    const std::string first_bytes = ReadBytes(first), second_bytes = ReadBytes(second);
    FakeBatchDialog dialog;
    dialog.numbered = c.numbered;
    dialog.destination = dir_.Folder(c.destination);
    dialog.files = {first, second};
    RunBatchConversion(dialog, SystemServices());
    EXPECT_EQ(first_bytes, ReadBytes(first));
    EXPECT_EQ(second_bytes, ReadBytes(second));
    EXPECT_THAT(dialog.failed, ElementsAre(first, second));
    ASSERT_EQ(2u, dialog.messages.size());
    // The escape \xE4 ends before the "r", which is no hex digit. It is the byte for a-umlaut in
    // code page 1252; a following letter from a to f would be swallowed.
    EXPECT_EQ(first + " wurde nicht konvertiert: die Ausgabedatei w\xE4re die Quelldatei selbst.", dialog.messages[0]);
  }
}

TEST_F(BatchRun, NumberedUnreadableInputLeavesTheOldOutputAndNoTemporaryFile) {
  dialog_.numbered = TRUE;
  dialog_.destination = dest_;
  const std::string good = Input("good.k4t", kNumberedGood);
  // A folder in place of a file: the name exists, but its content cannot be read as an input.
  const std::string folder_input = dir_.Folder("in\\adir");
  // The output path of that input, already taken by an older file. Reading fails before there is a
  // translation, so these bytes must survive.
  WriteBytes(Out("adir"), "precious");
  dialog_.files = {folder_input, good};
  RunBatchConversion(dialog_, SystemServices());
  EXPECT_THAT(dialog_.failed, ElementsAre(folder_input));
  EXPECT_EQ("precious", ReadBytes(Out("adir")));
  // The complete listing also catches a temporary file under whatever name it might have.
  EXPECT_THAT(FolderEntries(dest_), ::testing::UnorderedElementsAre("adir", "good.k4t"));
}

// A folder on a nearly full file system (a small tmpfs that
// full_disk_test.sh mounts and fills), or empty where there is none.
std::string FullDiskFolder() {
  // Without the variable the result is empty, which the callers take as the sign to skip.
  const char* folder = std::getenv("K4T_FULL_DISK_DIR");
  return folder ? folder : "";
}

// A K4T file of either kind whose translation (about 35 KB) does not fit there.
std::string LargeInput(bool numbered) {
  std::string text = numbered ? "/*~A:1*/\n" : "/*~XSF_LANGUAGE: C/C++*/\n";
  // The count sets the size: 1150 lines of 17 to 23 characters make 24,236 characters without the
  // tags. Fewer lines might fit on the disk and the test would no longer see a failure.
  for (int i = 1; i <= 1150; ++i) text += "int value_" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  if (numbered) text += "/*~E:A1*/\n";
  return text;
}

// Both modes on a full disk: the run lists the file and the old output stays.
void ExpectFullDiskKeepsTheOldOutput(FakeBatchDialog& dialog, const std::string& source) {
  const std::string full = FullDiskFolder();
  // The batch takes the output name from the source, so `source` has to be called big.k4t as well.
  const std::string output = full + "\\" + "big.k4t";
  WriteBytes(output, "old");
  dialog.destination = full;
  dialog.files = {source};
  RunBatchConversion(dialog, SystemServices());
  // Only the number is compared, since the two modes list different texts; the callers check where
  // the reason appears.
  EXPECT_EQ(1u, dialog.failed.size());
  EXPECT_EQ("old", ReadBytes(output));
  // "filler" is the file that takes up the space. A third name would be a temporary file left
  // behind by the failed write.
  EXPECT_THAT(FolderEntries(full), ::testing::UnorderedElementsAre("big.k4t", "filler"));
}

TEST_F(BatchRun, NumberedFullDiskKeepsTheOldOutput) {
  if (FullDiskFolder().empty()) GTEST_SKIP() << "no full file system here (full_disk_test.sh mounts one as root)";
  dialog_.numbered = TRUE;
  ExpectFullDiskKeepsTheOldOutput(dialog_, Input("big.k4t", LargeInput(true)));
  // In numbered mode the system's reason goes into the message; in component mode it is found in
  // the failed list instead.
  ASSERT_EQ(1u, dialog_.messages.size());
  EXPECT_NE(std::string::npos, dialog_.messages[0].find("No space left on device")) << dialog_.messages[0];
}

TEST_F(BatchRun, NumberedOpenAndCreateFailuresAreReportedAndTheRunGoesOn) {
  dialog_.numbered = TRUE;
  const std::string missing = dir_.File("in\\missing.k4t");
  const std::string good = Input("good.k4t", kNumberedGood);
  dialog_.destination = dest_;
  dialog_.files = {missing, good};
  RunBatchConversion(dialog_, SystemServices());
  EXPECT_THAT(dialog_.failed, ElementsAre(missing));
  ASSERT_EQ(1u, dialog_.messages.size());
  EXPECT_NE(std::string::npos, dialog_.messages[0].find(missing));
  // An input that cannot be opened must not leave an empty output behind.
  EXPECT_FALSE(FileExists(Out("missing.k4t")));
  EXPECT_EQ(kNumberedGoodOut, ReadBytes(Out("good.k4t")));

  FakeBatchDialog no_folder;
  no_folder.numbered = TRUE;
  // The batch does not create a missing destination. Each file fails by itself and the progress
  // still runs to the end.
  no_folder.destination = dir_.File("no-such-folder");
  no_folder.files = {good, Input("second.k4t", kNumberedGood)};
  RunBatchConversion(no_folder, SystemServices());
  EXPECT_EQ(2u, no_folder.failed.size());
  EXPECT_EQ(2u, no_folder.messages.size());
  EXPECT_THAT(no_folder.positions, ElementsAre(1, 2));
}

TEST_F(BatchRun, MoreThan65535FilesAreAllVisited) {
  // Each entry names its own output, so every file is refused at once; what
  // counts is that the index and the progress go past 16 bits.
  const int count = 70000;
  dialog_.destination = "C:\\d";
  for (int i = 0; i < count; ++i) dialog_.files.push_back("C:\\d\\f" + std::to_string(i));
  RunBatchConversion(dialog_, SystemServices());
  EXPECT_EQ(count, dialog_.range);
  ASSERT_EQ(static_cast<size_t>(count), dialog_.positions.size());
  EXPECT_EQ(count, dialog_.positions.back());
  // Index 65535 holds position 65536, the first value that a 16-bit counter would turn into 0.
  EXPECT_EQ(65536, dialog_.positions[65535]);
  EXPECT_EQ(static_cast<size_t>(count), dialog_.failed.size());
  EXPECT_EQ("C:\\d\\f69999", dialog_.failed.back());
}

TEST_F(ComponentBatchRun, ThreeFilesSecondRejected) {
  const std::string rejected = Input("b.c", kNotK4T);
  dialog_.files = {Input("a.k4t", kLegacyGood), rejected, Input("c.k4t", kLegacyGood)};
  RunBatchConversion(dialog_, SystemServices());
  EXPECT_THAT(dialog_.positions, ElementsAre(1, 2, 3));
  EXPECT_EQ(3, dialog_.range);
  EXPECT_THAT(dialog_.messages, ElementsAre(rejected + " is not a K4T File."));
  EXPECT_THAT(dialog_.failed, ElementsAre(rejected));
  EXPECT_THAT(dialog_.quit_states, ElementsAre(FALSE, TRUE));
  EXPECT_TRUE(FileExists(Out("a.k4t")));
  // A rejected file gets no output at all, unlike a numbered file with a parse error, which leaves
  // its partial text.
  EXPECT_FALSE(FileExists(Out("b.c")));
  EXPECT_TRUE(FileExists(Out("c.k4t")));
  EXPECT_NE(std::string::npos, ReadBytes(Out("a.k4t")).find("/* VarnoKIT V7.5 */"));
}

TEST_F(ComponentBatchRun, ParseFailureListsTheComponentsTextAndShowsNothing) {
  const std::string bad = Input("bad.k4t", kLegacyBad);
  const std::string good = Input("good.k4t", kLegacyGood);
  dialog_.files = {bad, good};
  RunBatchConversion(dialog_, SystemServices());
  EXPECT_TRUE(dialog_.messages.empty());
  // The list entry carries the component's text in place of the bare path, without the full stop
  // that the numbered mode's message has.
  EXPECT_THAT(dialog_.failed, ElementsAre("parse error in " + bad));
  // The header line has 19 characters; CR and LF make it 21.
  EXPECT_EQ(ReadBytes(Out("good.k4t")).substr(0, 21), "/* VarnoKIT V7.5 */\r\n");

  // A second run adds to the list of the first.
  dialog_.files = {bad};
  RunBatchConversion(dialog_, SystemServices());
  EXPECT_THAT(dialog_.failed, ElementsAre("parse error in " + bad, "parse error in " + bad));
}

TEST_F(ComponentBatchRun, UnregisteredComponentIsReportedPerFile) {
  // The ProgID is moved aside for the run and put back afterwards.
  const char kProgId[] = "K4Tprep.Parser";
  const char kBackup[] = "Software\\K4TConvertTests\\ProgIdBackup";
  HKEY source = nullptr, backup = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, ::RegOpenKeyExA(HKEY_CLASSES_ROOT, kProgId, 0, KEY_READ, &source));
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kBackup, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &backup, nullptr));
  // The copy has to succeed before the key is deleted below; the ASSERTs end the test here while
  // the registration is still whole.
  ASSERT_EQ(ERROR_SUCCESS, ::RegCopyTreeA(source, nullptr, backup));
  ::RegCloseKey(source);
  ASSERT_EQ(ERROR_SUCCESS, ::RegDeleteTreeA(HKEY_CLASSES_ROOT, kProgId));

  const std::string a = Input("a.k4t", kLegacyGood);
  const std::string b = Input("b.k4t", kLegacyGood);
  dialog_.files = {a, b};
  RunBatchConversion(dialog_, SystemServices());

  HKEY restored = nullptr;
  ::RegCreateKeyExA(HKEY_CLASSES_ROOT, kProgId, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &restored, nullptr);
  // EXPECT instead of ASSERT: a failure must not leave the function before the remaining steps of
  // putting the key back and cleaning up.
  EXPECT_EQ(ERROR_SUCCESS, ::RegCopyTreeA(backup, nullptr, restored));
  ::RegCloseKey(restored);
  ::RegCloseKey(backup);
  ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\K4TConvertTests");
  CLSID clsid;
  EXPECT_TRUE(SUCCEEDED(::CLSIDFromProgID(L"K4Tprep.Parser", &clsid))) << "ProgID not restored";

  // Here the bare paths are listed, and the reason is told in one message per file that names both
  // the file and the component.
  EXPECT_THAT(dialog_.failed, ElementsAre(a, b));
  ASSERT_EQ(2u, dialog_.messages.size());
  EXPECT_NE(std::string::npos, dialog_.messages[1].find(b));
  EXPECT_NE(std::string::npos, dialog_.messages[1].find("K4Tprep"));
  EXPECT_THAT(dialog_.positions, ElementsAre(1, 2));
  EXPECT_THAT(dialog_.quit_states, ElementsAre(FALSE, TRUE));
  EXPECT_FALSE(FileExists(Out("a.k4t")));
}

TEST_F(ComponentBatchRun, FailedRunsLeaveNoTemporaryFileAndConvertedOnesReplaceTheOldOutput) {
  WriteBytes(Out("good.k4t"), std::string(70000, 'o'));  // longer than the translation
  const std::string bad = Input("bad.k4t", kLegacyBad);
  dialog_.files = {bad, Input("good.k4t", kLegacyGood)};
  RunBatchConversion(dialog_, SystemServices());
  const std::string replaced = ReadBytes(Out("good.k4t"));
  EXPECT_EQ(replaced.substr(0, 21), "/* VarnoKIT V7.5 */\r\n");
  // Writing over the old file without cutting it off would leave some of its 70000 letters behind
  // the shorter translation.
  EXPECT_EQ(std::string::npos, replaced.find("ooo")) << "a tail of the old output";
  // bad.k4t is there because a parse failure still delivers an output; beyond the two expected
  // names nothing may remain.
  EXPECT_THAT(FolderEntries(dest_), ::testing::UnorderedElementsAre("bad.k4t", "good.k4t"));
}

TEST_F(ComponentBatchRun, FullDiskKeepsTheOldOutput) {
  if (FullDiskFolder().empty()) GTEST_SKIP() << "no full file system here (full_disk_test.sh mounts one as root)";
  ExpectFullDiskKeepsTheOldOutput(dialog_, Input("big.k4t", LargeInput(false)));
  EXPECT_TRUE(dialog_.messages.empty());
  ASSERT_EQ(1u, dialog_.failed.size());
  // In component mode the reason is part of the list entry and no box is shown.
  EXPECT_NE(std::string::npos, dialog_.failed[0].find("No space left on device")) << dialog_.failed[0];
}

}  // namespace
}  // namespace k4t::apptest
