// The k4t command-line tool: one function per sub-command.  Each returns
// the process exit code; usage errors return kUsageError.
#pragma once

#include <string>
#include <vector>

#include "cli/console_output.h"  // all printing goes through Print and PrintText

namespace k4t::cli {

inline constexpr int kUsageError = 2;

using Args = std::vector<std::string>;

int RunPrep(const Args& args);
int RunNumbered(const Args& args);
int RunFileType(const Args& args);
int RunConvert(const Args& args);
int RunCheck(const Args& args);

// The operands of a command that takes no options: a first "--" only ends
// the (absent) options, so "prep -- -x" names the file "-x".
Args Operands(const Args& args);

// Prints "k4t: <message>" and a hint to stderr; returns kUsageError.
int UsageError(const std::string& message);
const char* UsageText();

}  // namespace k4t::cli
