// Files that fail for want of memory or open files, which a batch on
// several threads does again once the others' work is done: which results
// say so, and that a file the legacy route cannot open or read says why
// instead of "not a K4T File".
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/error_texts.h"
#include "batch/batch_texts.h"
#include "batch/conversion_step.h"
#include "batch/in_process_translators.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using batch::FileResult;
using batch::Outcome;

TEST(FailedForWant, TellsTheResultsThatAnotherRunMayNotHave) {
  const std::string file = "in/a.k4t";
  const auto reason = [](int error) { return std::string(std::strerror(error)); };
  const struct {
    FileResult result;
    bool wanting;
  } cases[] = {
      {FileResult(Outcome::kOutOfMemory), true},
      // The pre-parser's words, and the numbered run's.
      {FileResult(Outcome::kPreParseFailed, "out of memory in " + file), true},
      {FileResult(Outcome::kFileFailed, texts::ReadError(file, "out of memory")), true},
      // A system's reason, last in the text, for the input or the output.
      {FileResult(Outcome::kPreParseFailed, texts::CannotOpenInput(file, reason(EMFILE))), true},
      {FileResult(Outcome::kFileFailed, texts::CannotOpenInput(file, reason(ENFILE))), true},
      {FileResult(Outcome::kFileFailed, texts::CannotCreateOutput("d/a.k4t", reason(EMFILE))), true},
      {FileResult(Outcome::kPreParseFailed, texts::CannotCreateOutput("d/a.k4t", reason(ENOMEM))), true},
      {FileResult(Outcome::kFileFailed, texts::ReadError(file, reason(ENOMEM))), true},
      // Reasons that any run meets alike.
      {FileResult(Outcome::kPreParseFailed, texts::CannotOpenInput(file, reason(ENOENT))), false},
      {FileResult(Outcome::kFileFailed, texts::WriteError("d/a.k4t", reason(ENOSPC))), false},
      {FileResult(Outcome::kPreParseFailed, "parse error in " + file), false},
      {FileResult(Outcome::kPreParseFailed, "parser stack overflow in " + file), false},
      // A name that only looks like such a reason.
      {FileResult(Outcome::kPreParseFailed, "parse error in out of memory"), false},
      {FileResult(Outcome::kFileFailed, texts::CannotOpenInput(reason(EMFILE), reason(ENOENT))), false},
      // Outcomes that are no failure of the file's run.
      {FileResult(Outcome::kConverted), false},
      {FileResult(Outcome::kNotK4TFile), false},
      {FileResult(Outcome::kParseError), false},
      {FileResult(Outcome::kOutputIsInput, "x: " + reason(EMFILE)), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.wanting, batch::FailedForWant(c.result))
        << static_cast<int>(c.result.outcome) << " " << c.result.detail;
}

TEST(FailedForWant, OutOfMemoryInBothVoices) {
  const batch::FileReport console = batch::Describe(FileResult(Outcome::kOutOfMemory), "a.k4t", batch::Voice::kConsole);
  EXPECT_EQ("out of memory in a.k4t", console.message);
  EXPECT_EQ("a.k4t", console.list_entry);
  const batch::FileReport dialog = batch::Describe(FileResult(Outcome::kOutOfMemory), "a.k4t", batch::Voice::kDialog);
  EXPECT_EQ("a.k4t wurde nicht konvertiert: nicht genug Arbeitsspeicher.", dialog.message);
  EXPECT_EQ("a.k4t", dialog.list_entry);
}

// The file-type test of the legacy route never saw a file it could not
// open or read: the run fails with that reason, and writes nothing.
TEST(LegacyRoute, AFileThatCannotBeReadIsNotCalledNoK4TFile) {
  testing::ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "out");
  const std::string missing = dir.File("missing.k4t");
  const std::string folder = dir.File("folder.k4t");
  std::filesystem::create_directories(folder);
  const Services os = SystemServices();
  PreParser preparser(os.files, os.paths);
  batch::InProcessLegacy legacy(preparser);
  const batch::RunInputs inputs({missing, folder}, os.files, os.paths);
  for (const std::string& source : {missing, folder}) {
    const FileResult result = batch::ConvertFile(legacy, inputs, source, batch::OutputPathFor(dir.File("out"), source, os.paths));
    EXPECT_EQ(Outcome::kPreParseFailed, result.outcome) << source;
    EXPECT_NE(std::string::npos, result.detail.find(source + ": ")) << result.detail;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "out"));
  }
  const FileResult missed = batch::ConvertFile(legacy, inputs, missing, batch::OutputPathFor(dir.File("out"), missing, os.paths));
  EXPECT_EQ(texts::CannotOpenInput(missing, std::strerror(ENOENT)), missed.detail);
  EXPECT_FALSE(batch::FailedForWant(missed));
}

}  // namespace
}  // namespace k4t
