// --explain for prep, numbered and convert: after a command's own messages,
// the places behind a failed (or repaired) translation on standard error,
// as `k4t check` reports them.
#pragma once

#include <string>

#include "diagnostics/diagnostic.h"

namespace k4t::cli {

// Reads `path` once more with an explainer listening and prints what it
// says on stderr.  Standard input ("-") cannot be read twice: a line says so.
void PrintExplanation(const std::string& path, TagKind mode);

}  // namespace k4t::cli
