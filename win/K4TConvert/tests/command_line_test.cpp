// The registration-switch scan of the raw command line, and the framework's
// parser for the embedded and automation starts.
#include <gtest/gtest.h>

#include "win/K4TConvert/registration_switch.h"
#include "win/framework/command_line_info.h"

namespace k4t::apptest {
namespace {

TEST(RegistrationSwitchScan, OnlyAtTheVeryEndOfTheLine) {
  using S = RegistrationSwitch;
  // Traced for "C:\a/b-c\K4TConvert.exe -UnregServer": the slash and the dash in the path are
  // candidates too, but what follows them is no switch name, so the scan goes on to the last dash.
  // With two switches the first one's rest includes the second, so only the last can match.
  const struct {
    const char* line;
    S expected;
  } cases[] = {
      {"K4TConvert.exe", S::kNone},
      {"K4TConvert.exe /RegServer", S::kRegister},
      {"K4TConvert.exe -RegServer", S::kRegister},
      {"K4TConvert.exe /regserver", S::kRegister},
      {"K4TConvert.exe /UNREGSERVER", S::kUnregister},
      {"K4TConvert.exe /RegServer ", S::kNone},  // a trailing blank
      {"\"C:\\my-tools\\K4TConvert.exe\" /RegServer", S::kRegister},
      {"C:\\a/b-c\\K4TConvert.exe -UnregServer", S::kUnregister},
      {"K4TConvert.exe /RegServer /UnregServer", S::kUnregister},
      {"K4TConvert.exe /UnregServer /RegServer", S::kRegister},
      {"K4TConvert.exe /Reg Server", S::kNone},
      {"K4TConvert.exe RegServer", S::kNone},
      {"K4TConvert.exe /RegServerX", S::kNone},
      {"K4TConvert.exe //RegServer", S::kRegister},  // the second "/" is the candidate
      {"", S::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, ScanRegistrationSwitch(c.line)) << "[" << c.line << "]";
  EXPECT_EQ(S::kNone, ScanRegistrationSwitch(nullptr));
}

// A word counts as a switch only with "/" or "-" before it; a plain "Embedding" becomes the file
// name. A file name and a switch may stand together.
TEST(CommandLineInfo, EmbeddedAndAutomatedStarts) {
  const struct {
    std::vector<const char*> args;
    BOOL embedded, automated;
    const char* file;
  } cases[] = {
      {{"K4TConvert.exe"}, FALSE, FALSE, ""},
      {{"K4TConvert.exe", "/Embedding"}, TRUE, FALSE, ""},
      {{"K4TConvert.exe", "-embedding"}, TRUE, FALSE, ""},
      {{"K4TConvert.exe", "/Automation"}, FALSE, TRUE, ""},
      {{"K4TConvert.exe", "x.k4t", "/Embedding"}, TRUE, FALSE, "x.k4t"},
      {{"K4TConvert.exe", "Embedding"}, FALSE, FALSE, "Embedding"},
  };
  for (const auto& c : cases) {
    CCommandLineInfo info;
    std::vector<char*> argv;
    // The parser takes argv as non-const pointers, hence the cast of the literals.
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    AfxParseCommandLine(info, static_cast<int>(argv.size()), argv.data());
    // Labels a failure with the last argument, the one that tells the cases apart; the program
    // name alone gives an empty label.
    const std::string shown = c.args.size() > 1 ? c.args.back() : "";
    EXPECT_EQ(c.embedded, info.m_bRunEmbedded) << shown;
    EXPECT_EQ(c.automated, info.m_bRunAutomated) << shown;
    EXPECT_EQ(c.file, info.m_strFileName) << shown;
  }
}

}  // namespace
}  // namespace k4t::apptest
