// File names (and lines that hold them) on a terminal or in a list: one
// with control characters is written in shell quoting, as GNU ls does
// ('a'$'\n''b'), so a line feed in a name cannot split or forge a line.
#pragma once

#include <string>

namespace k4t::cli {

bool HasControlCharacters(const std::string& text);
// `text` unchanged when it holds no control character, else quoted.
std::string QuotedForShell(const std::string& text);

}  // namespace k4t::cli
