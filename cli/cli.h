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

// Removes every `option` before a "--" from `args`; true if there was one.
bool TakeOption(Args& args, const std::string& option);

// Prints "k4t: <message>" and a hint to stderr; returns kUsageError.
int UsageError(const std::string& message);
const char* UsageText();

// A command has printed the write error of standard output already: the
// check at the end of the program does not print it a second time.
void StandardOutputFailureReported();

}  // namespace k4t::cli
