// The two forms of a check report: text as compilers write it
// (FILE:LINE:COLUMN: error: ..., the source line, a caret) and one JSON
// object per line and file.
#pragma once

#include <string>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace k4t {

// What stands in front of the caret under the first `bytes` bytes of a
// source line: tabs stay tabs, every other character takes the columns a
// terminal gives it (UTF-8; bytes that are not UTF-8 one each).
std::string CaretPadding(const std::string& line, size_t bytes);
// Every diagnostic of the file with its notes; empty when there is none.
std::string FormatText(const std::string& path, const std::vector<Diagnostic>& diagnostics);
// {"path":..,"mode":..,"result":"converts"|"fails","diagnostics":[..]} and a
// line feed.
std::string FormatJson(const FileCheck& check);

}  // namespace k4t
