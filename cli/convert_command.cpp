// k4t convert [--numbered-tags] [-0|--null] [--quiet] [--check] [--keep-partial] --dest DIR [--jobs N] [--] FILE|FOLDER...
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cli/batch.h"
#include "cli/cli.h"
#include "cli/cli_texts.h"
#include "cli/color_choice.h"
#include "cli/explanation.h"
#include "cli/file_walk.h"
#include "cli/list_order.h"
#include "cli/named_message.h"
#include "cli/progress.h"
#include "cli/quoting.h"
#include "diagnostics/report_format.h"
#include "io/usable_cpus.h"

namespace k4t::cli {
namespace {

bool ParseJobs(const std::string& text, unsigned& jobs) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  jobs = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
  return jobs > 0;
}

constexpr unsigned kDefaultJobs = 4;

}  // namespace

int RunConvert(const CommandLine& line, const Services& services) {
  BatchOptions options;
  // The diagnostics are told by default (--explain asks for what is the
  // default now; --quiet leaves the messages alone).
  options.explain = ShowsDiagnostics(line);
  options.check_only = line.Has("--check");
  options.keep_partial = line.Has("--keep-partial");
  options.numbered_tags = line.Has("--numbered-tags");
  options.destination = line.Value("--dest");
  const bool have_dest = line.Has("--dest");
  const bool null_separated = line.Has("--null");
  // Outputs share one folder, whose file creation the kernel serialises:
  // measured on 2,000 small files, 4 jobs take half the time of one and
  // more gain nothing.
  options.jobs = std::clamp(UsableCpuCount(), 1u, kDefaultJobs);
  if (line.Has("--jobs") && !ParseJobs(line.Value("--jobs"), options.jobs))
    return UsageError("convert", cli_texts::kJobsNeeded);
  // The dialog's own checks, as usage errors here.
  if (!have_dest || options.destination.empty())
    return UsageError("convert", cli_texts::DestinationNeeded());
  if (line.operands().empty())
    return UsageError("convert", cli_texts::FilesNeeded());

  // Folders stand for the K4T files below them.
  std::vector<BatchInput> files;
  std::vector<std::string> not_walked;
  for (const Operand& operand : FilesOfOperands(line.operands(), services)) {
    if (operand.failure.empty()) {
      files.push_back({operand.path, operand.below, operand.can_read_again});
      continue;
    }
    Print(stderr, "k4t: %s\n", WithQuotedNames(operand.failure, {operand.path}).c_str());
    not_walked.push_back(operand.path);
  }

  ProgressBar progress(services.console);
  const bool color = UseColor(line, stderr, services.console);
  size_t stale = 0;
  const BatchReport report =
      RunBatch(files, options, services, [&](size_t i, size_t n, const FileOutcome& outcome) {
        if (!outcome.message.empty())
          progress.Message(WithQuotedNames(outcome.message, {outcome.source, outcome.output}));
        // What check says of the file, right under its message.
        if (outcome.explanation && !outcome.explanation->empty())
          progress.Text(FormatText(QuotedForShell(outcome.source), *outcome.explanation, color));
        if (outcome.verdict == OutputVerdict::kWouldChange || outcome.verdict == OutputVerdict::kMissing) {
          ++stale;
          const std::string output = QuotedForShell(outcome.output);
          progress.Message(outcome.verdict == OutputVerdict::kMissing ? cli_texts::OutputMissing(output)
                                                                      : cli_texts::OutputWouldChange(output));
        }
        progress.Show(i + 1, n);
      });
  progress.Finish();
  if (!report.threads_notice.empty()) Print(stderr, "k4t: %s\n", report.threads_notice.c_str());

  // The not-converted list: the paths, one a line (shell-quoted where
  // needed), or as they are, each ended by a NUL (for xargs -0).  The
  // reasons went to stderr as the files were done.  A folder that could
  // not be walked is listed too.
  std::vector<std::string> not_converted = report.not_converted;
  not_converted.insert(not_converted.end(), not_walked.begin(), not_walked.end());
  if (!not_walked.empty()) SortLikeListBox(not_converted);
  for (const std::string& entry : not_converted) {
    if (null_separated) {
      PrintText(stdout, {entry.c_str(), entry.size() + 1});
    } else {
      Print(stdout, "%s\n", QuotedForShell(entry).c_str());
    }
  }
  const size_t all = report.files + not_walked.size();
  if (!not_converted.empty())
    Print(stderr, "%s\n", cli_texts::NotConvertedSummary(not_converted.size(), all).c_str());
  if (stale > 0) Print(stderr, "%s\n", cli_texts::NotUpToDateSummary(stale, report.converted).c_str());
  return not_converted.empty() && stale == 0 ? 0 : 1;
}

}  // namespace k4t::cli
