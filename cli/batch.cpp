#include "cli/batch.h"
#include "cli/cli_texts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "cli/explanation.h"
#include "cli/list_order.h"
#include "cli/output_check.h"
#include "batch/batch_texts.h"
#include "batch/conversion_step.h"
#include "batch/in_process_translators.h"
#include "diagnostics/file_checker.h"
#include "io/address_space.h"
#include "io/usable_cpus.h"
#include "io/worker_thread.h"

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

// Whether the diagnostics of a converted file could not read it again for
// want of memory or descriptors, which other work of the run may have held:
// then the file is done again where a run on one thread would do it.
bool ExplanationWanting(const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& d : diagnostics)
    if (d.id == DiagnosticId::kCannotRead) {
      // "cannot read the file: REASON", the reason as a conversion gives it.
      const size_t colon = d.message.find(": ");
      const std::string reason = colon == std::string::npos ? d.message : d.message.substr(colon + 2);
      if (batch::FailedForWant(batch::FileResult(batch::Outcome::kFileFailed, reason)) ||
          batch::FailedForWant(batch::FileResult(batch::Outcome::kFileFailed, d.message)))
        return true;
    }
  return false;
}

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
  // What became of file i, and whether it failed for want of memory or open
  // files, which other work of the run may have held.  Throws
  // std::bad_alloc where not even that can be told.
  struct Done {
    FileOutcome outcome;
    bool wanting = false;
  };
  const auto convert = [&](Translators& translators, size_t i) {
    batch::Translator& route = options.numbered_tags
                                   ? static_cast<batch::Translator&>(translators.numbered_route)
                                   : translators.legacy_route;
    // The diagnostics listen to the conversion itself.  Under a limit on
    // the address space they hear all of the run rather than reading the
    // file again after it: what the run could hold, they can, on any
    // number of threads.
    const bool read_again = inputs_in_order[i].can_read_again && !address_space::Limited();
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
      result = batch::FileResult(batch::Outcome::kOutOfMemory);
    }
    Done done;
    done.wanting = batch::FailedForWant(result);
    const batch::FileReport report = batch::Describe(result, files[i], batch::Voice::kConsole);
    FileOutcome& outcome = done.outcome;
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
      if (outcome.explanation && ExplanationWanting(*outcome.explanation)) done.wanting = true;
    }
    return done;
  };
  // A file's last word, on the calling thread: its conversion, or "out of
  // memory" where not even that could be had.
  const auto convert_here = [&](std::optional<Translators>& translators, size_t i) {
    if (translators) {
      try {
        return convert(*translators, i).outcome;
      } catch (const std::bad_alloc&) {
      }
    }
    FileOutcome outcome;
    const batch::FileReport report =
        batch::Describe(batch::FileResult(batch::Outcome::kOutOfMemory), files[i], batch::Voice::kConsole);
    outcome.message = report.message;
    outcome.failed_entry = report.list_entry;
    outcome.source = files[i];
    return outcome;
  };
  const auto new_translators = [&](std::optional<Translators>& translators) {
    try {
      translators.emplace(options.keep_partial, services);
    } catch (const std::bad_alloc&) {
    }
  };
  BatchReport report;
  report.files = n;
  const auto record = [&](size_t i, const FileOutcome& outcome) {
    if (outcome.converted) ++report.converted;
    else report.not_converted.push_back(outcome.failed_entry);
    if (on_done) on_done(i, n, outcome);
  };
  std::vector<FileOutcome> outcomes(n);
  enum State : char { kPending, kDone, kHandedBack };
  std::vector<char> state(n, kPending);
  // The files from `first` on that no worker has done, one after the
  // other on the calling thread, with no worker left: as a run on one
  // thread does them, so that they come to what they come to there.
  const auto sequentially_from = [&](size_t first) {
    std::optional<Translators> translators;
    for (size_t i = first; i < n; ++i) {
      if (state[i] == kDone) {
        record(i, outcomes[i]);
        continue;
      }
      if (!translators) new_translators(translators);
      record(i, convert_here(translators, i));
    }
    SortLikeListBox(report.not_converted);
    return report;
  };

  // More threads than groups, or than a few per core, only cost memory.
  const unsigned cores = UsableCpuCount();
  const unsigned jobs = std::max(
      1u, std::min({options.jobs, static_cast<unsigned>(groups.size()), 4 * cores}));
  if (jobs == 1) return sequentially_from(0);

  // Workers take whole groups.  A file that fails for want of memory or
  // open files is not decided on a worker, where the others' work may have
  // taken them: the worker hands it back, with the rest of its group (which
  // must follow it), and ends, leaving more to each of the others; the
  // calling thread does what was handed back once every worker has ended.
  // So each file comes to what it comes to on one thread.
  address_space::ShareHeapUnderLimit();
  size_t awaited = 0;    // the file the reporter waits for
  unsigned running = 0;  // workers not ended
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<size_t> next_group{0};
  std::atomic<bool> stop{false};
  const auto work = [&] {
    {
      std::optional<Translators> translators;
      new_translators(translators);
      bool handed_back = !translators;
      for (size_t g; !handed_back && !stop && (g = next_group.fetch_add(1)) < groups.size();) {
        const std::vector<size_t>& group = groups[g];
        for (size_t k = 0; k < group.size() && !handed_back; ++k) {
          const size_t i = group[k];
          std::optional<FileOutcome> outcome;
          try {
            Done done = convert(*translators, i);
            if (!done.wanting) outcome.emplace(std::move(done.outcome));
          } catch (...) {
            // Whatever it was, the calling thread meets it again.
          }
          std::lock_guard<std::mutex> hold(mutex);
          if (outcome) {
            outcomes[i] = std::move(*outcome);
            state[i] = kDone;
          } else {
            for (size_t rest = k; rest < group.size(); ++rest) state[group[rest]] = kHandedBack;
            handed_back = true;
          }
          if (state[awaited] != kPending) finished.notify_one();
        }
      }
    }  // the translators' memory and files go before the worker counts as ended
    std::lock_guard<std::mutex> hold(mutex);
    --running;
    finished.notify_one();
  };
  // No worker outlives the run, however the calling thread leaves it.
  std::vector<std::unique_ptr<WorkerThread>> workers;
  struct Joined {
    std::vector<std::unique_ptr<WorkerThread>>& workers;
    std::atomic<bool>& stop;
    void All() {
      for (auto& w : workers) w->Join();
    }
    ~Joined() {
      stop = true;
      All();
    }
  } joined{workers, stop};
  // A thread that cannot start (no memory for its stack) leaves its share
  // to the others; with none, the calling thread does all.
  std::error_code not_started;
  try {
    workers.reserve(jobs);
    for (unsigned j = 0; j < jobs; ++j) {
      {
        std::lock_guard<std::mutex> hold(mutex);
        ++running;
      }
      try {
        workers.push_back(std::make_unique<WorkerThread>(work));
      } catch (...) {
        std::lock_guard<std::mutex> hold(mutex);
        --running;
        throw;
      }
    }
  } catch (const std::system_error& e) {
    not_started = e.code();
  } catch (const std::bad_alloc&) {
    not_started = std::make_error_code(std::errc::not_enough_memory);
  }

  // Report in list order as soon as each file and all before it are done;
  // from the first file handed back (or taken by no worker) on, once every
  // worker has ended.
  size_t i = 0;
  for (; i < n; ++i) {
    {
      std::unique_lock<std::mutex> hold(mutex);
      awaited = i;
      finished.wait(hold, [&] { return state[i] != kPending || running == 0; });
      if (state[i] != kDone) break;
    }
    record(i, outcomes[i]);
  }
  joined.All();
  if (not_started)
    report.threads_notice = cli_texts::ThreadsNotStarted(workers.size() + 1, jobs, not_started.message(),
                                                         std::max<size_t>(1, workers.size()));
  return sequentially_from(i);
}

}  // namespace k4t::cli
