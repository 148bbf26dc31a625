// The shared per-file step of the batch run: refusals by identity, the
// output path rule, and outputs that appear complete or not at all.
#include "batch/conversion_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "io/services.h"
#include "io/text_stream.h"
#include "batch/batch_texts.h"
#include "batch/in_process_translators.h"
#include "tests/support/forwarding_services.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

const std::string kNumberedGood = "/*~A:1*/\nx;\n/*~E:A1*/\n";
// Differs from kNumberedGood in its body, so that a test can tell when one input was written over
// the other.
const std::string kNumberedOther = "/*~A:1*/\nsomething_longer;\n/*~E:A1*/\n";

// Everything in a folder, temporary files included.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory is listed in no set order; sorting lets the names be compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test its own scratch folder and both in-process translators over the system's
// services. The translators hold references to members declared above them, so the order of the
// declarations must stay.
class Step : public ::testing::Test {
 protected:
  std::string Make(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(dir_.path() / folder);
    const std::string path = (dir_.path() / folder / name).string();
    WriteBytes(path, bytes);
    return path;
  }
  // Only spells the path; a test that needs the folder on disk creates it itself or through Make.
  std::string Folder(const std::string& name) { return (dir_.path() / name).string(); }

  ScratchDir dir_;
  Services system_ = SystemServices();
  NumberedTranslator numbered_;
  batch::InProcessNumbered translator_{numbered_, system_.files};
  PreParser preparser_{system_.files, system_.paths};
  batch::InProcessLegacy legacy_{preparser_};
};

// Both inputs are called x.k4t, so each of the four pairs of destination and source names an
// input. Source b into folder a is the case a check of the file against itself would miss: it
// would overwrite a.
TEST_F(Step, AnOutputThatNamesAnyInputIsRefusedBeforeAnythingIsWritten) {
  const std::string a = Make("a", "x.k4t", kNumberedGood);
  const std::string b = Make("b", "x.k4t", kNumberedOther);
  for (const std::string& destination : {Folder("a"), Folder("b")}) {
    const batch::RunInputs inputs({a, b}, system_.files, system_.paths);
    for (const std::string& source : {a, b}) {
      const std::string output = batch::OutputPathFor(destination, source, system_.paths);
      const batch::FileResult result = batch::ConvertFile(translator_, inputs, source, output);
      EXPECT_EQ(batch::Outcome::kOutputIsInput, result.outcome) << source << " -> " << output;
      EXPECT_EQ(output, result.detail);
    }
    // Checked after both sources were tried, so a refusal that had already touched either file
    // would show here.
    EXPECT_EQ(kNumberedGood, ReadBytes(a));
    EXPECT_EQ(kNumberedOther, ReadBytes(b));
  }
}

TEST_F(Step, InputsAreKnownByIdentityNotBySpelling) {
  const std::string a = Make("a", "x.k4t", kNumberedGood);
  const batch::RunInputs inputs({a}, system_.files, system_.paths);
  EXPECT_TRUE(inputs.Include(a));
  // The same file with a needless "." in its path: it has to be found whether by the folded path
  // or by identity.
  EXPECT_TRUE(inputs.Include(Folder("a") + "/./x.k4t"));
  EXPECT_FALSE(inputs.Include(Folder("a") + "/y.k4t"));

  std::error_code failed;
  const std::string hard = Folder("a") + "/hard.k4t";
  std::filesystem::create_hard_link(a, hard, failed);
  // Not every system or account can create links; where the call fails, the check is left out
  // instead of failing the test.
  if (!failed) {
    EXPECT_TRUE(inputs.Include(hard)) << "hard link";
  }
  const std::string soft = Folder("a") + "/soft.k4t";
  std::filesystem::create_symlink(a, soft, failed);
  if (!failed) {
    EXPECT_TRUE(inputs.Include(soft)) << "symbolic link";
  }
  if (system_.paths.Separator() == '\\') {
    EXPECT_TRUE(inputs.Include(Folder("A") + "\\X.K4T")) << "case";
  }
}

TEST_F(Step, OutputPathIsDestinationSeparatorAndFileName) {
  const char sep = system_.paths.Separator();
  EXPECT_EQ(std::string("d") + sep + "x.k4t", batch::OutputPathFor("d", "a/b/x.k4t", system_.paths));
  // A destination that already ends in a separator gets a second one: on a system with slashes
  // "d/" gives "d//x.k4t".
  EXPECT_EQ(std::string("d/") + sep + "x.k4t", batch::OutputPathFor("d/", "x.k4t", system_.paths));
  if (sep == '\\') {
    EXPECT_EQ("d\\x.k4t", batch::OutputPathFor("d", "C:\\a/x.k4t", system_.paths));
    EXPECT_EQ("d\\x.k4t", batch::OutputPathFor("d", "C:x.k4t", system_.paths));
  }
}

// Path rules of another platform, on any: backslashes and a drive's colon
// end a folder, and case does not tell paths apart.
class FoldingRules final : public ForwardingPathRules {
 public:
  char Separator() override { return '\\'; }
  bool IsSeparator(char c) override { return c == '\\' || c == '/'; }
  std::string FileNameOf(const std::string& path) override {
    // For "C:x.k4t" the cut is the colon at 1, which leaves "x.k4t"; a path with none of the three
    // characters is a file name already.
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
  }
  std::string FoldedPath(const std::string& path) override {
    std::string key = path;
    // The cast matters for bytes above 127: as a negative char they would be outside what tolower
    // accepts.
    for (char& c : key) c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
  }
};

// The output paths and the refusals of a run follow the path rules it is
// given: spellings that the rules fold together are one input, without a
// look at the disk.
TEST_F(Step, TheStepFollowsThePathRulesGiven) {
  FoldingRules rules;
  EXPECT_EQ("d\\x.k4t", batch::OutputPathFor("d", "C:\\a/x.k4t", rules));
  EXPECT_EQ("d\\x.k4t", batch::OutputPathFor("d", "C:x.k4t", rules));
  // The file need not exist: the constructor only folds the path, here to "c:\in\x.k4t", and the
  // query with slashes and other case folds to the same key.
  const batch::RunInputs inputs({"C:\\In\\X.k4t"}, system_.files, rules);
  EXPECT_TRUE(inputs.Include("c:/in/x.K4T"));
  EXPECT_FALSE(inputs.Include("c:/in/y.k4t"));
}

// Takes two real failures, one for each translator, from ConvertFile through to the texts of
// Describe, then a made-up result with an empty detail.
TEST_F(Step, OutcomesAndTheirTextsInBothVoices) {
  const std::string dest = Folder("out");
  std::filesystem::create_directories(dest);
  const std::string not_k4t = Make("in", "plain.c", "int main(void) { return 0; }\n");
  // A folder given as the source stands for a file that cannot be read, without relying on access
  // rights.
  const std::string unreadable = Folder("in") + "/adir";
  std::filesystem::create_directories(unreadable);
  const batch::RunInputs inputs({not_k4t, unreadable}, system_.files, system_.paths);

  batch::FileResult r =
      batch::ConvertFile(legacy_, inputs, not_k4t, batch::OutputPathFor(dest, not_k4t, system_.paths));
  EXPECT_EQ(batch::Outcome::kNotK4TFile, r.outcome);
  batch::FileReport shown = batch::Describe(r, not_k4t, batch::Voice::kConsole);
  EXPECT_EQ(not_k4t + " is not a K4T File.", shown.message);
  EXPECT_EQ(not_k4t, shown.list_entry);

  // A folder opens on some systems and then cannot be read: either way the
  // reason is named and nothing is written.
  r = batch::ConvertFile(translator_, inputs, unreadable, batch::OutputPathFor(dest, unreadable, system_.paths));
  EXPECT_EQ(batch::Outcome::kFileFailed, r.outcome);
  EXPECT_NE(std::string::npos, r.detail.find(unreadable + ": ")) << r.detail;
  shown = batch::Describe(r, unreadable, batch::Voice::kDialog);
  // The dialog puts the source before the reason, though the detail names the path as well; the
  // console would show the detail alone.
  EXPECT_EQ(unreadable + " wurde nicht konvertiert: " + r.detail, shown.message);
  // Covers both conversions above, since they share the destination; a temporary file left behind
  // would count too.
  EXPECT_TRUE(Entries(dest).empty());

  // The dialog has no format for this outcome, hence no message, and its list entry is the detail
  // itself, here empty.
  shown = batch::Describe({batch::Outcome::kPreParseFailed, ""}, "s", batch::Voice::kDialog);
  EXPECT_TRUE(shown.message.empty());
  EXPECT_TRUE(shown.list_entry.empty()) << "a text the component does not supply is an empty entry";
}

// Follows one target through the three ends of a writer: discarded, destroyed while open, and
// closed. Only the last may replace the old bytes, and none may leave another file in the folder.
TEST(AtomicOutput, TheOldFileStaysUntilTheNewOneIsComplete) {
  ScratchDir dir;
  const std::string target = dir.File("out.txt");
  WriteBytes(target, "old");
  {
    TextWriter out;
    ASSERT_TRUE(out.Open(target).ok);
    out.Write("new\n");
    EXPECT_EQ("old", ReadBytes(target)) << "written in place before Close";
    out.Discard();
  }
  EXPECT_EQ("old", ReadBytes(target));
  // Looks for leftovers, which the bytes of the target alone would not show.
  EXPECT_EQ(std::vector<std::string>{"out.txt"}, Entries(dir.path()));
  {
    TextWriter abandoned;  // destroyed without Close: nothing lands
    ASSERT_TRUE(abandoned.Open(target).ok);
    abandoned.Write("half");
  }
  EXPECT_EQ("old", ReadBytes(target));

  TextWriter out;
  ASSERT_TRUE(out.Open(target).ok);
  out.Write("new\n");
  ASSERT_TRUE(out.Close().ok);
  // The writer was given a lone line feed; the file holds CR LF, so sizes on disk differ from the
  // characters written.
  EXPECT_EQ("new\r\n", ReadBytes(target));
  EXPECT_EQ(std::vector<std::string>{"out.txt"}, Entries(dir.path()));
}

TEST(TextReaderPeek, ThePeekedStartIsReadAgain) {
  TextReader in;
  in.OpenBytes("abc\r\ndef");
  char start[4] = {};
  // Peek counts decoded characters: these 4 come from 5 bytes, as CR LF arrives as one line feed.
  EXPECT_EQ(4u, in.Peek(start, 4));
  EXPECT_EQ(std::string("abc\n"), std::string(start, 4));
  // A second, shorter peek still succeeds, and ReadAll below must yield the text from its first
  // character: peeking uses nothing up.
  EXPECT_EQ(2u, in.Peek(start, 2));
  std::string text;
  ASSERT_TRUE(in.ReadAll(text).ok);
  EXPECT_EQ("abc\ndef", text);
  // Opening again on the same reader replaces the earlier text, so the 2 characters counted next
  // are those of "ab".
  in.OpenBytes("ab");
  EXPECT_EQ(2u, in.Peek(start, 4)) << "a short file peeks what it has";
}

}  // namespace
}  // namespace k4t
