// Every text of k4t's own, in one place: its usage errors, the messages of
// its commands, the last lines of a run, and the words of its help around
// the command table (whose rows word each command and option).  What the
// layers below say (a file failure, a diagnostic, a batch outcome) comes
// from their own tables; these texts only frame it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace k4t::cli::cli_texts {

// The name standard input has in reports and messages.
extern const char kStdinName[];
// The stream that the write error at the end of a run names.
extern const char kStandardOutput[];

// A usage error: "k4t: COMMAND: MESSAGE" (or "k4t: MESSAGE" without a
// command) and the help that tells more, each a line.
std::string UsageErrorText(const std::string& command, const std::string& message);

// The program's usage errors.  A command or option that is not one may be
// near some that are: "did you mean 'check'?".
std::string UnknownCommand(const std::string& command, const std::vector<std::string>& near = {});
std::string TakesOperands(const std::string& operands);
std::string UnknownOption(const std::string& spelling, const std::vector<std::string>& near = {});
// A beginning of more than one long option.
std::string AmbiguousOption(const std::string& spelling, const std::vector<std::string>& options);
std::string TakesNoValue(const std::string& spelling);
std::string NeedsValue(const std::string& option, const std::string& value_name);
// "a", "a or b", "a, b or c".
std::string Alternatives(const std::vector<std::string>& words);
// An option whose value is one of `choices` was given another.
std::string NotAChoice(const std::string& option, const std::vector<std::string>& choices,
                       const std::string& value);

// k4t --version.
std::string VersionText(const char* version);
extern const char kOutOfMemory[];

// k4t check.
extern const char kStdinNameNeeded[];
extern const char kListNeeded[];
extern const char kFileNeeded[];
extern const char kStdinReadOnce[];
// The last line: "k4t: 1 of 1 file would not convert".
std::string Summary(size_t failed, size_t files);

// k4t convert: its usage errors (the dialog's own checks, with the dialog's
// words), what a file or the run came to, and the last line: "k4t: 2 of 3
// files not converted".
extern const char kJobsNeeded[];
std::string DestinationNeeded();
std::string FilesNeeded();
// Thread `failed` (from 1) of `asked` could not start, for `why`; the run
// goes on with `converting` threads.
std::string ThreadsNotStarted(size_t failed, size_t asked, const std::string& why, size_t converting);
std::string NotConvertedSummary(size_t failed, size_t files);

// k4t filetype: the word for each file.
extern const char kIsK4TFile[];
extern const char kIsNoK4TFile[];

// Folders as operands: a link to a folder is not walked (the reason alone,
// and the whole text).
extern const char kLinkNotWalked[];
std::string LinkNotWalked(const std::string& path);

// k4t convert --check: an output that a run would change or make, and the
// last line: "k4t: 2 of 3 outputs not up to date".
std::string OutputWouldChange(const std::string& output);
std::string OutputMissing(const std::string& output);
std::string NotUpToDateSummary(size_t stale, size_t outputs);

// The words of --help and the man page around the command table.
extern const char kUsageHeading[];     // "usage: "
extern const char kProgramUsage[];     // the program's synopsis
extern const char kCommandsHeading[];
extern const char kOptionsHeading[];
extern const char kIntro[];
extern const char kOutputs[];
extern const char kLimitsHeading[];
extern const char kLimits[];           // what a run promises under ulimit -v, -n and signals
extern const char kExitStatusHeading[];
extern const char kExitStatus[];
extern const char kColorEnvironment[];
extern const char kManName[];          // what the man page's NAME says k4t does
extern const char kProgramHelpHelp[];  // --help of the program
extern const char kVersionHelp[];
extern const char kCommandHelpHelp[];  // --help of a command
extern const char kEndOfOptionsHelp[];

}  // namespace k4t::cli::cli_texts
