// The k4t command-line tool: one function per sub-command.  Each returns
// the process exit code; usage errors return kUsageError.  The services
// are the ones main hands down.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/console_output.h"  // all printing goes through Print and PrintText
#include "io/services.h"

namespace k4t::cli {

inline constexpr int kUsageError = 2;

int RunPrep(const CommandLine& line, const Services& services);
int RunNumbered(const CommandLine& line, const Services& services);
int RunFileType(const CommandLine& line, const Services& services);
int RunConvert(const CommandLine& line, const Services& services);
int RunCheck(const CommandLine& line, const Services& services);
int RunLsp(const CommandLine& line, const Services& services);

// Prints "k4t: <command>: <message>" and a hint to stderr; returns
// kUsageError.
int UsageError(const std::string& command, const std::string& message);

// A command has printed the write error of standard output already: the
// check at the end of the program does not print it a second time.
void StandardOutputFailureReported();

// Standard output carries only a report for its reader (check, filetype,
// the help texts), no output and no path of one: a reader that stops
// reading it (head, a closed pipe) has what it wanted, and the run ends as
// grep's does, without a word, with status 1.
void StandardOutputIsAReport();

}  // namespace k4t::cli
