// k4t filetype FILE...: the file-type test, one line per file.
#include <cstdio>

#include "cli/cli.h"
#include "cli/cli_texts.h"
#include "cli/quoting.h"
#include "legacy/preparser.h"

namespace k4t::cli {

int RunFileType(const CommandLine& line, const Services& services) {
  const Args& args = line.operands();
  bool all = true;
  StandardOutputIsAReport();
  for (const std::string& file : args) {
    const bool k4t = IsK4TFile(file, services.files);
    all = all && k4t;
    Print(stdout, "%s: %s\n", QuotedForShell(file).c_str(), k4t ? cli_texts::kIsK4TFile : cli_texts::kIsNoK4TFile);
    if (StandardOutputFailed()) return 1;  // the end of the program says why
  }
  return all ? 0 : 1;
}

}  // namespace k4t::cli
