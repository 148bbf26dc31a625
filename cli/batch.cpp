#include "cli/batch.h"
#include "cli/cli_texts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <memory>

#include "cli/explanation.h"
#include "cli/list_order.h"
#include "cli/output_check.h"
#include "batch/batch_texts.h"
#include "batch/conversion_step.h"
#include "batch/in_process_translators.h"
#include "diagnostics/file_checker.h"
#include "io/usable_cpus.h"

namespace k4t::cli {
namespace {

// One worker's translators: never shared between threads.
struct Translators {
  Translators(bool partial_lands, const Services& services)
      : legacy(services.files, services.paths), numbered_route(numbered, services.files, nullptr, partial_lands) {
    legacy.set_partial_output(partial_lands);
  }
  PreParser legacy;
  NumberedTranslator numbered;
  batch::InProcessLegacy legacy_route{legacy};
  batch::InProcessNumbered numbered_route;
};

}  // namespace

std::string OutputPathFor(const std::string& destination, const std::string& source, PathRules& paths) {
  return batch::OutputPathFor(destination, source, paths);
}

BatchReport RunBatch(std::vector<BatchInput> given, const BatchOptions& options, const Services& system,
                     const std::function<void(size_t, size_t, const FileOutcome&)>& on_done) {
  // --check reads as a run does and writes nothing.
  OutputComparison comparison(system.files);
  const Services services{options.check_only ? comparison : system.files, system.paths, system.console};
  std::vector<BatchInput> inputs_in_order;
  {
    std::vector<std::string> paths;
    for (const BatchInput& input : given) paths.push_back(input.path);
    for (const size_t i : ListBoxOrder(paths)) inputs_in_order.push_back(std::move(given[i]));
  }
  std::vector<std::string> files;
  for (const BatchInput& input : inputs_in_order) files.push_back(input.path);
  const size_t n = files.size();
  std::vector<std::string> outputs(n);
  for (size_t i = 0; i < n; ++i) {
    const std::string& below = inputs_in_order[i].output_name;
    outputs[i] = below.empty() ? OutputPathFor(options.destination, files[i], services.paths)
                               : options.destination + services.paths.Separator() + below;
  }

  // Files that write one output path form a group, converted in list order by
  // one worker, so the later file wins as in a sequential run.
  std::vector<std::vector<size_t>> groups;
  {
    std::unordered_map<std::string, size_t> group_of;
    for (size_t i = 0; i < n; ++i) {
      auto [it, fresh] = group_of.emplace(services.paths.FoldedPath(outputs[i]), groups.size());
      if (fresh) groups.emplace_back();
      groups[it->second].push_back(i);
    }
  }

  // Every output is made relative to the destination as it is now.
  const HeldOutputFolder destination(services.files, options.destination);
  // The folders below the destination that outputs go to, made (and held)
  // before any file is converted; a file whose folder cannot be made fails
  // with the reason.  --check makes none: its outputs there are missing.
  std::unordered_map<std::string, std::string> folder_failures;
  std::vector<std::unique_ptr<HeldOutputFolder>> held_folders;
  if (!options.check_only) {
    std::vector<std::string> folders;
    for (const BatchInput& input : inputs_in_order) {
      const std::string& below = input.output_name;
      size_t cut = below.size();
      while (cut > 0 && !services.paths.IsSeparator(below[cut - 1])) --cut;
      if (cut > 0) folders.push_back(below.substr(0, cut - 1));
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const std::string& folder : folders) {
      if (Status made = services.files.MakeFolders(options.destination, folder); !made) {
        folder_failures.emplace(folder, made.message);
        continue;
      }
      held_folders.push_back(std::make_unique<HeldOutputFolder>(
          services.files, options.destination + services.paths.Separator() + folder));
    }
  }
  const auto folder_failure = [&](size_t i) -> const std::string* {
    const std::string& below = inputs_in_order[i].output_name;
    size_t cut = below.size();
    while (cut > 0 && !services.paths.IsSeparator(below[cut - 1])) --cut;
    if (cut == 0 || folder_failures.empty()) return nullptr;
    const auto failed = folder_failures.find(below.substr(0, cut - 1));
    return failed == folder_failures.end() ? nullptr : &failed->second;
  };

  const batch::RunInputs inputs(files, services.files, services.paths);
  const auto convert = [&](Translators& translators, size_t i) {
    batch::Translator& route = options.numbered_tags
                                   ? static_cast<batch::Translator&>(translators.numbered_route)
                                   : translators.legacy_route;
    // The diagnostics listen to the conversion itself.
    const bool read_again = inputs_in_order[i].can_read_again;
    std::optional<ConversionExplanation> explanation;
    if (options.explain && options.numbered_tags) explanation.emplace(translators.numbered, Asker::kConvert, read_again);
    if (options.explain && !options.numbered_tags)
      explanation.emplace(translators.legacy.translator(), Asker::kConvert, read_again);
    TokenObserver* const observer = explanation ? explanation->observer() : nullptr;
    batch::FileResult result;
    try {
      if (const std::string* failure = folder_failure(i)) {
        result = {batch::Outcome::kFileFailed, *failure};
      } else {
        result = batch::ConvertFile(route, inputs, files[i], outputs[i], observer);
      }
    } catch (const std::bad_alloc&) {
      // Unwound: the output under way was dropped, the old one stays.
      result = {batch::Outcome::kFileFailed, cli_texts::OutOfMemoryConverting(files[i])};
    }
    const batch::FileReport report = batch::Describe(result, files[i], batch::Voice::kConsole);
    FileOutcome outcome;
    outcome.converted = result.outcome == batch::Outcome::kConverted;
    outcome.message = report.message;
    outcome.failed_entry = report.list_entry;
    outcome.source = files[i];
    outcome.output = outputs[i];
    if (options.check_only) outcome.verdict = comparison.Take(outputs[i]);
    if (explanation && result.outcome == batch::Outcome::kNotK4TFile) {
      // The file-type test refused it: why, from what the test read.
      outcome.explanation.emplace(1, FileTypeFailure(result.type_test));
    } else if (explanation) {
      const TagKind mode = options.numbered_tags ? TagKind::kNumbered : TagKind::kLegacy;
      outcome.explanation = explanation->Diagnostics(services.files, files[i], mode);
    }
    return outcome;
  };
  BatchReport report;
  report.files = n;
  const auto record = [&](size_t i, const FileOutcome& outcome) {
    if (outcome.converted) ++report.converted;
    else report.not_converted.push_back(outcome.failed_entry);
    if (on_done) on_done(i, n, outcome);
  };

  // More threads than groups, or than a few per core, only cost memory.
  const unsigned cores = UsableCpuCount();
  const unsigned jobs = std::max(
      1u, std::min({options.jobs, static_cast<unsigned>(groups.size()), 4 * cores}));
  const auto sequentially = [&] {
    Translators translators(options.keep_partial, services);
    for (size_t i = 0; i < n; ++i) record(i, convert(translators, i));
    SortLikeListBox(report.not_converted);
    return report;
  };
  if (jobs == 1) return sequentially();

  std::vector<FileOutcome> outcomes(n);
  std::vector<char> done(n, 0);
  size_t awaited = 0;  // the file the reporter waits for
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<size_t> next_group{0};
  const auto work = [&] {
    Translators translators(options.keep_partial, services);
    for (size_t g; (g = next_group.fetch_add(1)) < groups.size();) {
      for (size_t i : groups[g]) {
        FileOutcome outcome = convert(translators, i);
        std::lock_guard<std::mutex> hold(mutex);
        outcomes[i] = std::move(outcome);
        done[i] = 1;
        if (i == awaited) finished.notify_one();
      }
    }
  };
  // Workers that cannot start (no memory for a stack) leave their share to
  // the others; the results are the same on any number of threads.
  std::vector<std::thread> workers;
  try {
    for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(work);
  } catch (const std::system_error& e) {
    report.threads_notice = cli_texts::ThreadsNotStarted(workers.size() + 1, jobs, e.code().message(),
                                                         std::max<size_t>(1, workers.size()));
    if (workers.empty()) return sequentially();
  }

  // Report in list order as soon as each file and all before it are done.
  for (size_t i = 0; i < n; ++i) {
    {
      std::unique_lock<std::mutex> hold(mutex);
      awaited = i;
      finished.wait(hold, [&] { return done[i] != 0; });
    }
    record(i, outcomes[i]);
  }
  for (auto& w : workers) w.join();
  SortLikeListBox(report.not_converted);
  return report;
}

}  // namespace k4t::cli
