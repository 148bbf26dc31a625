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
// A JSON string of `s`; bytes that are not UTF-8 are taken as Latin-1.
std::string JsonString(const std::string& s);
// The column of byte `column` (from 1) of a line in characters (UTF-8; a
// byte that is not UTF-8 is one).
size_t CodePointColumn(const std::string& line, size_t column);
// Every diagnostic of the file with its notes; empty when there is none.
// `color`: with the escape sequences of a terminal (bold places, red
// errors, magenta warnings, cyan notes, a green caret).
std::string FormatText(const std::string& path, const std::vector<Diagnostic>& diagnostics, bool color = false);
// {"path":..,"mode":..,"result":"converts"|"fails","diagnostics":[..]} and a
// line feed.
std::string FormatJson(const FileCheck& check);

}  // namespace k4t
