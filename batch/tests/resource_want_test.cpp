// A file the legacy route cannot open or read says why instead of "not a
// K4T File".
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/error_texts.h"
#include "batch/conversion_step.h"
#include "batch/in_process_translators.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

using batch::FileResult;
using batch::Outcome;

// The file-type test of the legacy route never saw a file it could not
// open or read: the run fails with that reason, and writes nothing.
TEST(LegacyRoute, AFileThatCannotBeReadIsNotCalledNoK4TFile) {
  testing::ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "out");
  const std::string missing = dir.File("missing.k4t");
  const std::string folder = dir.File("folder.k4t");
  std::filesystem::create_directories(folder);
  PreParser preparser;
  batch::InProcessLegacy legacy(preparser);
  const batch::RunInputs inputs({missing, folder});
  for (const std::string& source : {missing, folder}) {
    const FileResult result = batch::ConvertFile(legacy, inputs, source, batch::OutputPathFor(dir.File("out"), source));
    EXPECT_EQ(Outcome::kPreParseFailed, result.outcome) << source;
    EXPECT_NE(std::string::npos, result.detail.find(source + ": ")) << result.detail;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "out"));
  }
  const FileResult missed = batch::ConvertFile(legacy, inputs, missing, batch::OutputPathFor(dir.File("out"), missing));
  EXPECT_EQ(texts::CannotOpenInput(missing, std::strerror(ENOENT)), missed.detail);
}

}  // namespace
}  // namespace k4t
