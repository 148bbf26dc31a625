#include "cli/explanation.h"

#include <algorithm>
#include <cstdio>

#include "cli/console_output.h"
#include "cli/quoting.h"
#include "diagnostics/file_checker.h"
#include "diagnostics/report_format.h"

namespace k4t::cli {

bool TakeExplainOption(Args& args) { return TakeOption(args, "--explain"); }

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
