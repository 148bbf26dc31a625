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
};

// What became of one file.
struct FileOutcome {
  bool converted = false;
  std::string message;       // shown to the user (stderr), or empty
  std::string failed_entry;  // the line for the not-converted list, or empty
  std::string source;        // the file, as given
  // With BatchOptions::explain: the diagnostics of the file's run, or why the
  // file-type test refused it; none when nothing read it (its output is an
  // input, ...).
  std::optional<std::vector<Diagnostic>> explanation;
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
BatchReport RunBatch(std::vector<std::string> files, const BatchOptions& options, const Services& services,
                     const std::function<void(size_t, size_t, const FileOutcome&)>& on_done);

}  // namespace k4t::cli
