// k4t convert [--numbered-tags] [-0|--null] [--explain] [--keep-partial] --dest DIR [--jobs N] [--] FILE...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "cli/batch.h"
#include "cli/cli.h"
#include "cli/explanation.h"
#include "cli/progress.h"
#include "cli/quoting.h"
#include "platform/usable_cpus.h"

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

int RunConvert(const Args& given) {
  Args args = given;
  const bool explain = TakeExplainOption(args);
  BatchOptions options;
  options.keep_partial = TakeOption(args, "--keep-partial");
  // Outputs share one folder, whose file creation the kernel serialises:
  // measured on 2,000 small files, 4 jobs take half the time of one and
  // more gain nothing.
  options.jobs = std::clamp(UsableCpuCount(), 1u, kDefaultJobs);
  bool have_dest = false;
  bool null_separated = false;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    // "--name=value" is "--name value".
    std::string attached;
    bool has_attached = false;
    if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      attached = a.substr(eq + 1);
      a.resize(eq);
      has_attached = true;
    }
    const auto value = [&]() -> const std::string* {
      if (has_attached) return &attached;
      return i + 1 < args.size() ? &args[++i] : nullptr;
    };
    if (has_attached && a != "--dest" && a != "--jobs") {
      return UsageError("option '" + a + "' takes no value");
    } else if (a == "--numbered-tags") {
      options.numbered_tags = true;
    } else if (a == "-0" || a == "--null") {
      null_separated = true;
    } else if (a == "--dest") {
      const std::string* dir = value();
      if (!dir) return UsageError("--dest needs a folder");
      options.destination = *dir;
      have_dest = true;
    } else if (a == "--jobs" || a == "-j") {
      const std::string* n = value();
      if (!n || !ParseJobs(*n, options.jobs)) return UsageError("--jobs needs a positive number");
    } else if (a == "--") {
      files.insert(files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return UsageError("unknown option '" + a + "'");
    } else {
      files.push_back(a);
    }
  }
  // The dialog's own checks, as usage errors here.
  if (!have_dest || options.destination.empty())
    return UsageError("convert needs --dest DIR (Bitte ein Ausgabeverzeichnis angeben)");
  if (files.empty())
    return UsageError("convert needs at least one FILE (Bitte Dateien zum konvertieren angeben)");

  ProgressBar progress;
  const BatchReport report =
      RunBatch(files, options, [&](size_t i, size_t n, const FileOutcome& outcome) {
        if (!outcome.message.empty()) progress.Message(QuotedForShell(outcome.message));
        progress.Show(i + 1, n);
      });
  progress.Finish();
  if (!report.threads_notice.empty()) std::fprintf(stderr, "k4t: %s\n", report.threads_notice.c_str());

  // The not-converted list, as the dialog shows it: one line per entry, or
  // for scripts the entries as they are, each ended by a NUL.
  for (const std::string& entry : report.not_converted) {
    if (null_separated) {
      PrintText(stdout, {entry.c_str(), entry.size() + 1});
    } else {
      Print(stdout, "%s\n", QuotedForShell(entry).c_str());
    }
  }
  if (!report.not_converted.empty())
    Print(stderr, "k4t: %zu of %zu files not converted\n", report.not_converted.size(),
                 report.files);
  // Each file read once more, as check reads it: the places behind it.
  if (explain) {
    const TagKind mode = options.numbered_tags ? TagKind::kNumbered : TagKind::kLegacy;
    for (const std::string& file : files) PrintExplanation(file, mode, true);
  }
  return report.not_converted.empty() ? 0 : 1;
}

}  // namespace k4t::cli
