// Every help text of k4t, made from the command table: `k4t --help`,
// `k4t COMMAND --help`, the man page and the bash completion say the same.
#pragma once

#include <string>

#include "cli/commands.h"

namespace k4t::cli {

std::string UsageText();
std::string CommandHelp(const CommandEntry& command);
// k4t.1 in man(7) markup.
std::string ManPage(const char* version);
// A bash completion script for k4t (complete -F).
std::string BashCompletion();

// k4t help [COMMAND]: the text of `k4t --help` or of `k4t COMMAND --help`.
int RunHelp(const CommandLine& line, const Services& services);

}  // namespace k4t::cli
