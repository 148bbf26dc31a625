// k4t check: whether each file would convert, and where and why not ("-":
// standard input).  Writes nothing but the report.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/error_texts.h"
#include "cli/cli.h"
#include "cli/cli_texts.h"
#include "cli/color_choice.h"
#include "cli/file_walk.h"
#include "cli/pipe_streams.h"
#include "cli/quoting.h"
#include "io/text_stream.h"
#include "diagnostics/file_checker.h"
#include "diagnostics/report_format.h"
#include "diagnostics/run_explanation.h"
#include "diagnostics/sarif_report.h"

namespace k4t::cli {
namespace {

enum class Format { kText, kJson, kSarif };

// A warning counts as an error: the file does not pass.
void WarningsAsErrors(FileCheck& check) {
  for (Diagnostic& d : check.diagnostics) {
    if (d.severity() != Severity::kWarning) continue;
    d.as_error = true;
    check.converts = false;
  }
}

// The paths of a list: one a line (a CR before the line feed is dropped),
// or NUL-separated; empty entries are skipped.
Status ReadList(const std::string& list, bool nul_separated, std::vector<std::string>& files) {
  std::string bytes;
  // In the words of an input file that cannot be opened or read.
  const std::string name = list == "-" ? cli_texts::kStdinName : QuotedForShell(list);
  std::FILE* f = list == "-" ? stdin : std::fopen(list.c_str(), "rb");
  if (!f) return Status::Fail(texts::CannotOpenInput(name, std::strerror(errno)));
  char chunk[65536];
  errno = 0;
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  const int failed = std::ferror(f) != 0 ? (errno ? errno : EIO) : 0;
  if (f != stdin) std::fclose(f);
  if (failed) return Status::Fail(texts::ReadError(name, std::strerror(failed)));
  const char separator = nul_separated ? '\0' : '\n';
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find(separator, at);
    if (end == std::string::npos) end = bytes.size();
    std::string path = bytes.substr(at, end - at);
    if (!nul_separated && !path.empty() && path.back() == '\r') path.pop_back();
    if (!path.empty()) files.push_back(std::move(path));
    at = end + 1;
  }
  return Status::Ok();
}

}  // namespace

int RunCheck(const CommandLine& line, const Services& services) {
  const TagKind mode = line.Has("--numbered-tags") ? TagKind::kNumbered : TagKind::kLegacy;
  const std::string format_name = line.Value("--format");
  const Format format = format_name == "json" ? Format::kJson : format_name == "sarif" ? Format::kSarif : Format::kText;
  const std::string stdin_name = line.Has("--stdin-filename") ? line.Value("--stdin-filename") : cli_texts::kStdinName;
  if (stdin_name.empty()) return UsageError("check", cli_texts::kStdinNameNeeded);
  const std::vector<std::string> lists = line.Values("--files-from");
  for (const std::string& list : lists)
    if (list.empty()) return UsageError("check", cli_texts::kListNeeded);
  std::vector<std::string> files = line.operands();
  if (files.empty() && lists.empty()) return UsageError("check", cli_texts::kFileNeeded);
  // Standard input can be read once: as one file or as the list.
  const size_t stdin_uses = static_cast<size_t>(std::count(files.begin(), files.end(), "-") +
                                                std::count(lists.begin(), lists.end(), "-"));
  if (stdin_uses > 1) return UsageError("check", cli_texts::kStdinReadOnce);
  // A list that cannot be read fails the run as a file would, before any
  // report: which files it names is not known.
  for (const std::string& list : lists) {
    if (Status read = ReadList(list, line.Has("--null"), files); !read) {
      Print(stderr, "k4t: %s\n", QuotedForShell(read.message).c_str());
      return 1;
    }
  }
  const bool color = format == Format::kText && UseColor(line, stdout, services.console);
  StandardOutputIsAReport();

  // Folders stand for the K4T files below them, each where it was named;
  // one that cannot be walked is a file that cannot be read.
  const std::vector<Operand> operands = FilesOfOperands(files, services);
  files.clear();
  for (const Operand& operand : operands) files.push_back(operand.path);

  FileChecker checker(services.files);
  size_t failed = 0;
  std::vector<FileCheck> all;  // for the one SARIF log at the end
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& path = files[i];
    FileCheck check;
    if (!operands[i].failure.empty()) {
      check.path = path;
      check.mode = mode;
      check.diagnostics.push_back(CannotReadDiagnostic(operands[i].reason));
    } else if (path == "-") {
      TextReader in(services.files);
      if (Status opened = OpenInput(path, in, services.console); !opened) {
        check.path = stdin_name;
        check.mode = mode;
        check.diagnostics.push_back(CannotReadDiagnostic(opened.message));
      } else {
        check = checker.Check(stdin_name, in, mode);
      }
    } else {
      check = checker.Check(path, mode);
    }
    if (line.Has("--werror")) WarningsAsErrors(check);
    if (!check.converts) ++failed;
    if (format == Format::kSarif) {
      all.push_back(std::move(check));
      continue;
    }
    const std::string report = format == Format::kJson
                                   ? FormatJson(check)
                                   : FormatText(QuotedForShell(check.path), check.diagnostics, color);
    PrintText(stdout, report);
    // A report that cannot be written (a full disk, a reader gone) is not
    // worth the files still to check.
    if (StandardOutputFailed()) break;
  }
  if (format == Format::kSarif) PrintText(stdout, FormatSarif(all, K4T_VERSION));
  // A clean run says nothing, as compilers do (--verbose: its count).  The
  // summary keeps standard output pure JSON in the other forms.  A report
  // that did not arrive has no summary: the end of the program says why
  // (nothing for a reader that went away).
  const bool summed = failed > 0 || line.Has("--verbose");
  const std::string summary = cli_texts::Summary(failed, files.size());
  if (summed && format == Format::kText && !StandardOutputFailed()) Print(stdout, "%s\n", summary.c_str());
  if (!Flush(stdout)) return 1;
  if (summed && format != Format::kText) Print(stderr, "%s\n", summary.c_str());
  return failed == 0 ? 0 : 1;
}

}  // namespace k4t::cli
