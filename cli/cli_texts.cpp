#include "cli/cli_texts.h"

#include "batch/batch_texts.h"
#include "diagnostics/messages.h"

namespace k4t::cli::cli_texts {
namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string Count(size_t failed, size_t files, const char* outcome) {
  return "k4t: " + messages::Grouped(failed) + " of " + messages::Grouped(files) +
         (files == 1 ? " file " : " files ") + outcome;
}

}  // namespace

const char kStdinName[] = "<stdin>";
const char kStandardOutput[] = "standard output";

std::string UsageErrorText(const std::string& command, const std::string& message) {
  if (command.empty()) return "k4t: " + message + "\nTry 'k4t --help'.\n";
  return "k4t: " + command + ": " + message + "\nTry 'k4t " + command + " --help'.\n";
}

std::string UnknownCommand(const std::string& command) { return "unknown command " + Quoted(command); }
std::string TakesOperands(const std::string& operands) { return "takes " + operands; }
std::string UnknownOption(const std::string& spelling) { return "unknown option " + Quoted(spelling); }
std::string TakesNoValue(const std::string& spelling) { return "option " + Quoted(spelling) + " takes no value"; }
std::string NeedsValue(const std::string& option, const std::string& value_name) {
  return option + " needs " + value_name;
}
std::string NotAChoice(const std::string& option, const std::vector<std::string>& choices,
                       const std::string& value) {
  std::string list;
  for (size_t i = 0; i < choices.size(); ++i)
    list += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
  return option + " takes " + list + ", not " + Quoted(value);
}

std::string VersionText(const char* version) { return "k4t " + std::string(version) + " (marker format V7.5)\n"; }
const char kOutOfMemory[] = "out of memory";

const char kStdinNameNeeded[] = "--stdin-filename needs a NAME";
const char kListNeeded[] = "--files-from needs a LIST (a file, or - for standard input)";
const char kFileNeeded[] = "needs a FILE or --files-from LIST";
const char kStdinReadOnce[] = "reads standard input once: name - as one FILE or as the LIST";
std::string CannotOpenList(const std::string& list, const std::string& reason) {
  return "cannot open the list " + list + ": " + reason;
}
std::string CannotReadList(const std::string& list) { return "cannot read the list " + list; }
const char kCannotWriteReport[] = "cannot write the report to standard output";
std::string Summary(size_t failed, size_t files) { return Count(failed, files, "would not convert"); }

const char kJobsNeeded[] = "--jobs needs a positive number";
std::string DestinationNeeded() { return "needs --dest DIR (" + std::string(batch::kNoDestination) + ")"; }
std::string FilesNeeded() { return "needs at least one FILE (" + std::string(batch::kNoFiles) + ")"; }
std::string OutOfMemoryConverting(const std::string& file) { return "out of memory converting " + file; }
std::string ThreadsNotStarted(size_t failed, size_t asked, const std::string& why, size_t converting) {
  return "cannot start thread " + std::to_string(failed) + " of " + std::to_string(asked) + " (" + why +
         "): converting on " + std::to_string(converting);
}
std::string NotConvertedSummary(size_t failed, size_t files) { return Count(failed, files, "not converted"); }

const char kIsK4TFile[] = "K4T file";
const char kIsNoK4TFile[] = "not a K4T file";

const char kLinkNotWalked[] = "a symbolic link to a folder: links are not followed";
std::string LinkNotWalked(const std::string& path) { return path + " is " + kLinkNotWalked; }

std::string OutputWouldChange(const std::string& output) { return "would change: " + output; }
std::string OutputMissing(const std::string& output) { return "missing: " + output; }
std::string NotUpToDateSummary(size_t stale, size_t outputs) {
  return "k4t: " + messages::Grouped(stale) + " of " + messages::Grouped(outputs) +
         (outputs == 1 ? " output" : " outputs") + " not up to date";
}

const char kUsageHeading[] = "usage: ";
const char kProgramUsage[] = "k4t COMMAND [OPTIONS] OPERANDS...";
const char kCommandsHeading[] = "commands:";
const char kOptionsHeading[] = "options:";
const char kIntro[] = "Converts K4T files into the marker format V7.5.";
const char kOutputs[] =
    "Outputs are written in full to a new file and then put in place: a failed translation, a failed "
    "write or an interrupted run leaves the old output (or none). A link at an output's name is "
    "replaced, not written through. File names with control characters are shown in shell quoting "
    "('a'$'\\n''b').";
const char kExitStatusHeading[] = "exit status: ";
const char kExitStatus[] =
    "0 success, 1 a file was not converted (or the output could not be written), 2 usage error";
const char kColorEnvironment[] = "NO_COLOR: when set (to anything), --color=auto does not colour.";
const char kManName[] = "convert K4T files into the marker format V7.5";
const char kProgramHelpHelp[] = "this text; 'k4t COMMAND --help' tells a command's options";
const char kVersionHelp[] = "the program version";
const char kCommandHelpHelp[] = "this text";
const char kEndOfOptionsHelp[] = "ends the options: an operand may begin with '-'";

}  // namespace k4t::cli::cli_texts
