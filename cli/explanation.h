// --explain for prep, numbered and convert: after a command's own messages,
// on standard error, what `k4t check` says about the file.
#pragma once

#include <string>

#include "cli/cli.h"
#include "diagnostics/diagnostic.h"

namespace k4t::cli {

// Removes "--explain" from the options (before a "--"); true if it was there.
bool TakeExplainOption(Args& args);

// Reads `path` once more with an explainer listening and prints its
// diagnostics (none for a clean file).  `file_type_test`: legacy mode takes
// the test first, as convert does.  Standard input ("-") cannot be read
// twice: a line says so.
void PrintExplanation(const std::string& path, TagKind mode, bool file_type_test = false);

}  // namespace k4t::cli
