// --color=auto|always|never and NO_COLOR: whether a report on `stream` is
// coloured.
#pragma once

#include <cstdio>

#include "cli/command_line.h"
#include "io/console.h"

namespace k4t::cli {

// auto (the default): only on a terminal (as `console` tells), and not when
// NO_COLOR is set (to anything non-empty) or TERM is "dumb".  A Windows
// console is left plain.
bool UseColor(const CommandLine& line, std::FILE* stream, Console& console);

}  // namespace k4t::cli
