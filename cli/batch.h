// The batch run without a window: every file converted into the destination
// folder under its own name, in list order, optionally on several threads
// with results identical to a sequential run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "io/services.h"

namespace k4t::cli {

struct BatchOptions {
  bool numbered_tags = false;
  std::string destination;
  unsigned jobs = 1;
  // A failed translation writes its partial text; otherwise the old output
  // (or none) stays.
  bool keep_partial = false;
  // Each file's run is listened to for what `k4t check` would say of it.
  bool explain = false;
  // Nothing is written: each output is compared with the file under its
  // name (convert --check).
  bool check_only = false;
};

// One file of a batch.
struct BatchInput {
  std::string path;
  // Where its output goes below the destination (the platform's
  // separators): empty for the file's own name; a walk keeps the folders
  // below the one it walked.
  std::string output_name;
  // A regular file, which can be read again (see ConversionExplanation).
  bool can_read_again = false;
};

// What --check found at an output's name.
enum class OutputVerdict { kNone, kCurrent, kWouldChange, kMissing };

// What became of one file.
struct FileOutcome {
  bool converted = false;
  std::string message;       // shown to the user (stderr), or empty
  std::string failed_entry;  // the line for the not-converted list, or empty
  std::string source;        // the file, as given
  std::string output;        // its output's path
  // With BatchOptions::explain: the diagnostics of the file's run, or why the
  // file-type test refused it; none when nothing read it (its output is an
  // input, ...) or there is nothing to say.
  std::optional<std::vector<Diagnostic>> explanation;
  // With BatchOptions::check_only: what the output would come to.
  OutputVerdict verdict = OutputVerdict::kNone;
};

struct BatchReport {
  std::vector<std::string> not_converted;  // in list-box order
  size_t files = 0;
  size_t converted = 0;
  // Set when fewer threads ran than were asked for: which and why.
  std::string threads_notice;
};

// The output path of one input: destination, separator, the input's name.
std::string OutputPathFor(const std::string& destination, const std::string& source, PathRules& paths);

// Converts `files` (taken in list-box order) through `services`.
// `on_done(i, n, outcome)` is called on the calling thread for every file,
// in list order.
BatchReport RunBatch(std::vector<BatchInput> files, const BatchOptions& options, const Services& services,
                     const std::function<void(size_t, size_t, const FileOutcome&)>& on_done);

}  // namespace k4t::cli
