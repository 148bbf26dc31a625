// k4t's own texts, word for word: its usage errors (the option parser's
// among them), the dialog's words in convert's, and the last lines of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/command_line.h"

namespace k4t::cli {
namespace {

TEST(CliTexts, OptionErrorsNameTheOptionAndWhatItTakes) {
  const std::vector<OptionSpec> options = {
      {"--werror", nullptr, nullptr, "warnings count as errors"},
      {"--format", nullptr, "FORMAT", "the form of the report", ValueKind::kText,
       {{"text", nullptr}, {"json", nullptr}, {"sarif", nullptr}}},
      {"--color", nullptr, "WHEN", "when to colour", ValueKind::kText, {{"auto", nullptr}, {"never", nullptr}}},
      {"--dest", nullptr, "DIR", "the folder", ValueKind::kDirectory},
  };
  const struct {
    Args args;
    std::string error;  // empty: accepted
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--werror=yes"}, "option '--werror' takes no value"},
      {{"--format"}, "--format needs FORMAT"},
      {{"--format=xml"}, "--format takes text, json or sarif, not 'xml'"},
      {{"--color", "always"}, "--color takes auto or never, not 'always'"},
      // A word with control characters is shown in shell quoting.
      {{"--format=\x1b]0;t\x07"}, "--format takes text, json or sarif, not $'\\E'']0;t'$'\\a'"},
      {{"--bogus\xC2\x9B"}, "unknown option '--bogus'$'\\302\\233'"},
      {{"--format", "sarif", "--color=never"}, ""},
      // A path is any word.
      {{"--dest=text"}, ""},
  };
  for (const auto& c : cases) {
    CommandLine line;
    EXPECT_EQ(ParseCommandLine(options, c.args, &line), c.error) << c.args[0];
  }
  EXPECT_EQ(cli_texts::NotAChoice("--one", {"a"}, "b"), "--one takes a, not 'b'");
}

TEST(CliTexts, UsageErrorsPointToTheHelp) {
  EXPECT_EQ(cli_texts::UsageErrorText("", cli_texts::UnknownCommand("frob")),
            "k4t: unknown command 'frob'\nTry 'k4t --help'.\n");
  EXPECT_EQ(cli_texts::UnknownCommand("a\x9b" "2J"), "unknown command 'a'$'\\233''2J'");
  EXPECT_EQ(cli_texts::UsageErrorText("numbered", cli_texts::TakesOperands("INPUT OUTPUT")),
            "k4t: numbered: takes INPUT OUTPUT\nTry 'k4t numbered --help'.\n");
  // convert's usage errors are the dialog's own checks, in its words too.
  EXPECT_EQ(cli_texts::DestinationNeeded(), "needs --dest DIR (Bitte ein Ausgabeverzeichnis angeben)");
  EXPECT_EQ(cli_texts::FilesNeeded(), "needs at least one FILE (Bitte Dateien zum konvertieren angeben)");
}

TEST(CliTexts, SummariesCountFilesWithSeparators) {
  EXPECT_EQ(cli_texts::Summary(1, 1), "k4t: 1 of 1 file would not convert");
  EXPECT_EQ(cli_texts::Summary(0, 2), "k4t: 0 of 2 files would not convert");
  EXPECT_EQ(cli_texts::NotConvertedSummary(1234, 29999), "k4t: 1,234 of 29,999 files not converted");
  EXPECT_EQ(cli_texts::ThreadsNotStarted(3, 4, "Resource temporarily unavailable", 2),
            "cannot start thread 3 of 4 (Resource temporarily unavailable): converting on 2");
}

}  // namespace
}  // namespace k4t::cli
