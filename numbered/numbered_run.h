// One file through the numbered-tag translator: the shared steps of the
// command line and the batch run (open, translate, close, report).
#pragma once

#include <string>

#include "base/status.h"
#include "numbered/numbered_translator.h"
#include "io/file_system.h"

namespace k4t {

struct NumberedFileRun {
  // What the translator returned (NumberedResult); kNotRun when the file was
  // refused or a stream could not be opened, so the translator never ran.
  static constexpr int kNotRun = -1;
  int result = kNotRun;
  // The translator's error ("parse error", ...; empty if none): what the
  // command line prints as "Fehler: ...".
  std::string error;
  // Ok only when the file was translated and its output completely written.
  // Otherwise a clear message: "parse error in <input>." after results 1
  // and 2, else what went wrong with which file.
  Status status;

  bool parse_failed() const {
    return result == kNumberedSyntaxError || result == kNumberedStackOverflow;
  }
};

// Translates `input_path` into `output_path` with `translator`.  An output
// that names the input file is refused before anything is opened for
// writing.  The output is put in place only once it is complete: an input
// that cannot be opened or read, or a failed write, leaves the old output
// (or none).  What the translator wrote lands also after a failed parse.
// With `partial_lands` false, a failed parse leaves the old output too.
// `observer`, if any, listens to the translation.  The files are reached
// through `files`.
NumberedFileRun RunNumberedFile(NumberedTranslator& translator, const std::string& input_path,
                            const std::string& output_path,
                            FileSystem& files, bool partial_lands = true,
                            TokenObserver* observer = nullptr);

// The same run for a batch step that has already refused every output
// naming an input of the run: no second identity test of the pair.
NumberedFileRun RunCheckedNumberedFile(NumberedTranslator& translator, const std::string& input_path,
                                       const std::string& output_path, FileSystem& files,
                                       bool partial_lands = true, TokenObserver* observer = nullptr);

}  // namespace k4t
