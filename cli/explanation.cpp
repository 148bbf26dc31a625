#include "cli/explanation.h"

#include <algorithm>
#include <cstdio>

#include "cli/console_output.h"
#include "cli/quoting.h"
#include "diagnostics/file_checker.h"
#include "diagnostics/report_format.h"

namespace k4t::cli {

bool TakeExplainOption(Args& args) {
  const auto options_end = std::find(args.begin(), args.end(), std::string("--"));
  const auto kept = std::remove(args.begin(), options_end, std::string("--explain"));
  if (kept == options_end) return false;
  args.erase(kept, options_end);
  return true;
}

void PrintExplanation(const std::string& path, TagKind mode, bool file_type_test) {
  if (path == "-") {
    PrintText(stderr, "k4t: --explain needs a file; standard input has been read already\n");
    return;
  }
  FileChecker checker;
  const std::vector<Diagnostic> diagnostics =
      file_type_test ? checker.Check(path, mode).diagnostics : checker.Explain(path, mode);
  const std::string report = FormatText(QuotedForShell(path), diagnostics);
  PrintText(stderr, report);
}

}  // namespace k4t::cli
