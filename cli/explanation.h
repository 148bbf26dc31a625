// What prep, numbered and convert say of an input after their own messages,
// by default and on standard error: what `k4t check` says of it, from the
// conversion's own parse (--quiet: nothing).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "diagnostics/diagnostic.h"
#include "diagnostics/run_explanation.h"

namespace k4t::cli {

// Whether `line` asks for the diagnostics (everything but --quiet does).
bool ShowsDiagnostics(const CommandLine& line);

// Whether `path` is a regular file, which a second read gets again.
bool CanReadAgain(FileSystem& files, const std::string& path);

// The diagnostics of one conversion.  An accepted file pays next to
// nothing for them: where the input can be read again (a regular file),
// only a watch listens to the run, and the file is read a second time for
// its places when the watch heard something to say (the run failed or
// repaired an error, or it may hold the other mode's tags).  Any other
// input (standard input, a pipe, a FIFO) has the explainer listen to the
// run from the start: it is read once.
class ConversionExplanation {
 public:
  ConversionExplanation(const LegacyTranslator& translator, Asker asker, bool read_again);
  ConversionExplanation(const NumberedTranslator& translator, Asker asker, bool read_again);

  // The listener for the run.
  TokenObserver* observer();
  // After the run of `path` in `mode`: its diagnostics.  None for a clean
  // file, and none when the run did not read its input (it could not be
  // opened or read, or its output was refused): the command's own message
  // says that already.
  std::vector<Diagnostic> Diagnostics(FileSystem& files, const std::string& path, TagKind mode) const;

 private:
  Asker asker_;
  std::optional<RunWatch> watch_;
  std::optional<RunExplanation> heard_;
};

// Prints `diagnostics` of `path` (shell-quoted where needed) on standard
// error, coloured as `line`'s --color says.
void PrintDiagnostics(const CommandLine& line, Console& console, const std::string& path,
                      const std::vector<Diagnostic>& diagnostics);

// A text without a line end ("Fehler: ...") went to `stream`: when that is
// where standard error goes too, a line end there lets what follows on
// standard error start on a line of its own.
void EndLineBeforeStandardError(std::FILE* stream, Console& console);

}  // namespace k4t::cli
