/*
 * Runs one file through the wrapped pre-parser and maps the run to an outcome, asking for the
 * error text only on failure.
 */
#include "batch/in_process_legacy.h"

namespace k4t::batch {

FileResult InProcessLegacy::Convert(const std::string& source, const std::string& output, TokenObserver* observer) {
  const PreParseRun run = preparser_.ParseK4TFile(source, output, observer);
  if (run.not_k4t_file) return {Outcome::kNotK4TFile, {}, run.type_test};
  if (run.accepted) return {};
  return {Outcome::kPreParseFailed, preparser_.GetErrorMessage()};
}

}  // namespace k4t::batch
