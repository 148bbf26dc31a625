/*
 * Runs one file through the wrapped numbered-tag translator, prints its error if a stream was
 * given, and tells a parse error, returned without detail, from a file failure, returned with its
 * reason.
 */
#include "batch/in_process_numbered.h"

#include "numbered/numbered_run.h"

namespace k4t::batch {

FileResult InProcessNumbered::Convert(const std::string& source, const std::string& output,
                                      TokenObserver* observer) {
  const NumberedFileRun run = RunCheckedNumberedFile(translator_, source, output, files_, partial_lands_, observer);
  if (error_print_ && !run.error.empty()) PrintNumberedError(error_print_, run.error);
  if (run.status) return {};
  if (run.parse_failed()) return {Outcome::kParseError, {}};
  return {Outcome::kFileFailed, run.status.message};
}

}  // namespace k4t::batch
