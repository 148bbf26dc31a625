#include "cli/explanation.h"

#include <cstdio>

#include "diagnostics/file_checker.h"
#include "diagnostics/report_format.h"

namespace k4t::cli {

void PrintExplanation(const std::string& path, TagKind mode) {
  if (path == "-") {
    std::fputs("k4t: --explain needs a file; standard input has been read already\n", stderr);
    return;
  }
  FileChecker checker;
  const std::string report = FormatText(path, checker.Explain(path, mode));
  std::fwrite(report.data(), 1, report.size(), stderr);
}

}  // namespace k4t::cli
