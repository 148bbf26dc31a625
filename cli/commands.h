// The table of k4t's commands: each row names a command, its operands and
// options, the words of its help, and the function that runs it (in a file
// of its own).  The dispatcher, the option parser, `--help`, the man page
// and the bash completion all read this one table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "io/services.h"

namespace k4t::cli {

struct CommandEntry {
  const char* name;
  const char* operands;  // "INPUT [OUTPUT]", as the synopsis shows them
  size_t min_operands;
  size_t max_operands;   // kAny: no limit
  const char* summary;   // one line
  const char* description;  // paragraphs (a blank line between)
  std::vector<OptionSpec> options;
  // Runs the command on the services that main hands down.
  int (*run)(const CommandLine& line, const Services& services);
  ValueKind operand_kind = ValueKind::kFile;  // what the completion offers for an operand
};

inline constexpr size_t kAny = static_cast<size_t>(-1);

const std::vector<CommandEntry>& Commands();
const CommandEntry* FindCommand(std::string_view name);
// The usage error for `name`, which is no command: with the commands (and
// --help, --version) that it is near.
std::string UnknownCommandMessage(const std::string& name);

}  // namespace k4t::cli
