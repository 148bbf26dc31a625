// --explain for prep, numbered and convert: after a command's own messages,
// on standard error, what `k4t check` says about the file.
#pragma once

#include <string>

#include "cli/cli.h"
#include "diagnostics/diagnostic.h"

namespace k4t::cli {

// Reads `path` once more with an explainer listening and prints its
// diagnostics (none for a clean file), coloured as `line`'s --color says.
// `file_type_test`: legacy mode takes the test first, as convert does.
// Standard input ("-") cannot be read twice: a line says so.
void PrintExplanation(const CommandLine& line, const std::string& path, TagKind mode,
                      bool file_type_test = false);

// A text without a line end ("Fehler: ...") went to `stream`: when that is
// where standard error goes too, a line end there lets what follows on
// standard error start on a line of its own.
void EndLineBeforeStandardError(std::FILE* stream);

}  // namespace k4t::cli
