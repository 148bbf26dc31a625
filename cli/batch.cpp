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

#include "cli/list_order.h"
#include "batch/batch_texts.h"
#include "batch/conversion_step.h"
#include "batch/in_process_translators.h"
#include "diagnostics/file_checker.h"
#include "diagnostics/run_explanation.h"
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

BatchReport RunBatch(std::vector<std::string> files, const BatchOptions& options, const Services& services,
                     const std::function<void(size_t, size_t, const FileOutcome&)>& on_done) {
  SortLikeListBox(files);
  const size_t n = files.size();
  std::vector<std::string> outputs(n);
  for (size_t i = 0; i < n; ++i) outputs[i] = OutputPathFor(options.destination, files[i], services.paths);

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

  const batch::RunInputs inputs(files, services.files, services.paths);
  const auto convert = [&](Translators& translators, size_t i) {
    batch::Translator& route = options.numbered_tags
                                   ? static_cast<batch::Translator&>(translators.numbered_route)
                                   : translators.legacy_route;
    // --explain listens to the conversion itself: each file is read once.
    std::optional<RunExplanation> explanation;
    if (options.explain && options.numbered_tags) explanation.emplace(translators.numbered);
    if (options.explain && !options.numbered_tags) explanation.emplace(translators.legacy.translator());
    TokenObserver* const observer = explanation ? explanation->observer() : nullptr;
    batch::FileResult result;
    try {
      result = batch::ConvertFile(route, inputs, files[i], outputs[i], observer);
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
    if (explanation && result.outcome == batch::Outcome::kNotK4TFile) {
      // The file-type test refused it: why, from what the test read.
      outcome.explanation.emplace(1, FileTypeFailure(result.type_test));
    } else if (explanation && explanation->heard()) {
      const std::string why = options.numbered_tags ? translators.numbered.input_status().message
                                                    : translators.legacy.GetErrorMessage();
      outcome.explanation = explanation->Diagnostics(why);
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
  // Every output is made relative to the destination as it is now.
  const HeldOutputFolder destination(services.files, options.destination);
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
