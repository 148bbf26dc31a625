// k4t convert [--numbered-tags] [-0|--null] [--explain] [--keep-partial] --dest DIR [--jobs N] [--] FILE...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <thread>

#include "cli/batch.h"
#include "cli/cli.h"
#include "cli/cli_texts.h"
#include "cli/explanation.h"
#include "cli/progress.h"
#include "cli/quoting.h"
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
  const bool explain = line.Has("--explain");
  BatchOptions options;
  options.explain = explain;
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
  const Args& files = line.operands();
  // The dialog's own checks, as usage errors here.
  if (!have_dest || options.destination.empty())
    return UsageError("convert", cli_texts::DestinationNeeded());
  if (files.empty())
    return UsageError("convert", cli_texts::FilesNeeded());

  ProgressBar progress(services.console);
  // What each file's run said, by file (a file given twice was run twice).
  std::multimap<std::string, std::optional<std::vector<Diagnostic>>> explanations;
  const BatchReport report =
      RunBatch(files, options, services, [&](size_t i, size_t n, const FileOutcome& outcome) {
        if (!outcome.message.empty()) progress.Message(QuotedForShell(outcome.message));
        progress.Show(i + 1, n);
        if (explain) explanations.emplace(outcome.source, outcome.explanation);
      });
  progress.Finish();
  if (!report.threads_notice.empty()) Print(stderr, "k4t: %s\n", report.threads_notice.c_str());

  // The not-converted list: the paths, one a line (shell-quoted where
  // needed), or as they are, each ended by a NUL (for xargs -0).  The
  // reasons went to stderr as the files were done.
  for (const std::string& entry : report.not_converted) {
    if (null_separated) {
      PrintText(stdout, {entry.c_str(), entry.size() + 1});
    } else {
      Print(stdout, "%s\n", QuotedForShell(entry).c_str());
    }
  }
  if (!report.not_converted.empty())
    Print(stderr, "%s\n", cli_texts::NotConvertedSummary(report.not_converted.size(), report.files).c_str());
  // The places behind each file, as its run told them, in the order given;
  // a file that no run read (refused before, or it could not be opened) is
  // read now, as check reads it.
  if (explain) {
    const TagKind mode = options.numbered_tags ? TagKind::kNumbered : TagKind::kLegacy;
    for (const std::string& file : files) {
      const auto heard = explanations.find(file);
      if (heard != explanations.end() && heard->second) {
        PrintExplanation(line, services.console, file, *heard->second);
      } else {
        PrintExplanation(line, services, file, mode, true);
      }
      if (heard != explanations.end()) explanations.erase(heard);
    }
  }
  return report.not_converted.empty() ? 0 : 1;
}

}  // namespace k4t::cli
