// The two forms of a check report: text as compilers write it
// (FILE:LINE:COLUMN: error: ..., the source line, a caret) and one JSON
// object per line and file.
#pragma once

#include <string>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace k4t {

// Every diagnostic of the file with its notes; empty when there is none.
std::string FormatText(const std::string& path, const std::vector<Diagnostic>& diagnostics);
// {"path":..,"mode":..,"result":"converts"|"fails","diagnostics":[..]} and a
// line feed.
std::string FormatJson(const FileCheck& check);

}  // namespace k4t
