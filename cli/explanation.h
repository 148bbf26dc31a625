// --explain for prep, numbered and convert: after a command's own messages,
// on standard error, what `k4t check` says about the file.
#pragma once

#include <string>

#include "cli/cli.h"
#include "diagnostics/diagnostic.h"
#include "diagnostics/run_explanation.h"

namespace k4t::cli {

// Reads `path` with an explainer listening and prints its diagnostics (none
// for a clean file), coloured as `line`'s --color says: for an input that
// the command's own run did not read.  `services`: the command's.
// `file_type_test`: legacy mode takes the test first, as convert does.
// Standard input ("-") cannot be read twice: a line says so.
void PrintExplanation(const CommandLine& line, const Services& services, const std::string& path, TagKind mode,
                      bool file_type_test = false);
// Prints the diagnostics of the command's own run that `heard` listened to
// (`why`: the reason of a run that could not read its input).  A run that
// never started left the input unread: then it is read here, as above.
void PrintExplanation(const CommandLine& line, const Services& services, const std::string& path, TagKind mode,
                      const RunExplanation& heard, const std::string& why);
// Prints `diagnostics` that a run of `path` told.
void PrintExplanation(const CommandLine& line, Console& console, const std::string& path,
                      const std::vector<Diagnostic>& diagnostics);

// A text without a line end ("Fehler: ...") went to `stream`: when that is
// where standard error goes too, a line end there lets what follows on
// standard error start on a line of its own.
void EndLineBeforeStandardError(std::FILE* stream, Console& console);

}  // namespace k4t::cli
