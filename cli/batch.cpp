#include "cli/batch.h"

#include <algorithm>
#include <cctype>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "cli/list_order.h"
#include "convert/numbered_run.h"
#include "convert/numbered_translator.h"
#include "prep/preparser.h"

namespace k4t::cli {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
constexpr const char* kSeparators = "\\/";
#else
constexpr char kSeparator = '/';
constexpr const char* kSeparators = "/";
#endif

// One worker's translators: never shared between threads.
struct Translators {
  PreParser legacy;
  NumberedTranslator numbered;
};

FileOutcome ConvertLegacy(Translators& t, const std::string& source, const std::string& output) {
  FileOutcome outcome;
  if (!t.legacy.IsFileType(source)) {
    outcome.message = source + " is not a K4T File.";
    outcome.failed_entry = source;
    return outcome;
  }
  const PreParseRun run = t.legacy.Parse(source, output);
  outcome.converted = run.accepted;
  if (!run.accepted) outcome.failed_entry = t.legacy.GetErrorMessage();
  return outcome;
}

FileOutcome ConvertNumbered(Translators& t, const std::string& source, const std::string& output) {
  FileOutcome outcome;
  const NumberedFileRun run = RunNumberedFile(t.numbered, source, output);
  // Ok only for a translated, completely written file; otherwise the message
  // is "parse error in <source>." or what went wrong with which file.
  outcome.converted = run.status.ok;
  if (outcome.converted) return outcome;
  outcome.message = run.status.message;
  outcome.failed_entry = source;
  return outcome;
}

// Output paths that name one file share a key: Windows file names ignore case.
std::string FileIdentityKey(std::string path) {
#ifdef _WIN32
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
  return path;
}

}  // namespace

std::string OutputPathFor(const std::string& destination, const std::string& source) {
  const size_t cut = source.find_last_of(kSeparators);
  const std::string name = cut == std::string::npos ? source : source.substr(cut + 1);
  return destination + kSeparator + name;
}

BatchReport RunBatch(std::vector<std::string> files, const BatchOptions& options,
                     const std::function<void(size_t, size_t, const FileOutcome&)>& on_done) {
  SortLikeListBox(files);
  const size_t n = files.size();
  std::vector<std::string> outputs(n);
  for (size_t i = 0; i < n; ++i) outputs[i] = OutputPathFor(options.destination, files[i]);

  // Files that write one output path form a group, converted in list order by
  // one worker, so the later file wins as in a sequential run.
  std::vector<std::vector<size_t>> groups;
  {
    std::map<std::string, size_t> group_of;
    for (size_t i = 0; i < n; ++i) {
      auto [it, fresh] = group_of.emplace(FileIdentityKey(outputs[i]), groups.size());
      if (fresh) groups.emplace_back();
      groups[it->second].push_back(i);
    }
  }

  const auto convert = [&](Translators& translators, size_t i) {
    return options.numbered_tags ? ConvertNumbered(translators, files[i], outputs[i])
                                 : ConvertLegacy(translators, files[i], outputs[i]);
  };
  BatchReport report;
  report.files = n;
  const auto record = [&](size_t i, const FileOutcome& outcome) {
    if (outcome.converted) ++report.converted;
    else report.not_converted.push_back(outcome.failed_entry);
    if (on_done) on_done(i, n, outcome);
  };

  // More threads than groups, or than a few per core, only cost memory.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned jobs = std::max(
      1u, std::min({options.jobs, static_cast<unsigned>(groups.size()), 4 * cores}));
  if (jobs == 1) {
    Translators translators;
    for (size_t i = 0; i < n; ++i) record(i, convert(translators, i));
    SortLikeListBox(report.not_converted);
    return report;
  }

  std::vector<FileOutcome> outcomes(n);
  std::vector<char> done(n, 0);
  size_t awaited = 0;  // the file the reporter waits for
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<size_t> next_group{0};
  const auto work = [&] {
    Translators translators;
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
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(work);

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
