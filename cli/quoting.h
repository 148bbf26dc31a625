// File names (and lines that hold them) on a terminal or in a list: one
// with control characters is written in shell quoting, as GNU ls does
// ('a'$'\n''b'), so a line feed in a name cannot split or forge a line and
// an escape sequence cannot reach the terminal.  The control characters are
// the ASCII ones (below 0x20, and DEL) and the C1 ones, U+0080..U+009F,
// both in UTF-8 ($'\302\233') and as a byte 0x80..0x9F that is not part of
// a well-formed UTF-8 sequence ($'\233'): a terminal that reads 8-bit
// controls takes 0x9B for the start of a sequence, as it takes ESC [.
#pragma once

#include <string>

namespace k4t::cli {

bool HasControlCharacters(const std::string& text);
// `text` unchanged when it holds no control character, else quoted.
std::string QuotedForShell(const std::string& text);

}  // namespace k4t::cli
