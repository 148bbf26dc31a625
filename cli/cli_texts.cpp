/*
 * Turns names, counts and reasons into the wording k4t shows and prints nothing itself: a caller
 * gets a string or a fixed array and decides where it goes. Shared helpers keep like messages
 * alike: Quoted for words as typed, Alternatives for lists, Count for the closing lines of check
 * and convert. Only the usage error and version texts end in a newline of their own; after the
 * others the line is the caller's to end. No state is kept between calls.
 */
#include "cli/cli_texts.h"

#include "batch/batch_texts.h"
#include "cli/quoting.h"
#include "diagnostics/messages.h"

namespace k4t::cli::cli_texts {
namespace {

// A word from the command line in quotes; one with control characters in
// shell quoting, which has quotes of its own.
std::string Quoted(const std::string& text) {
  return HasControlCharacters(text) ? QuotedForShell(text) : "'" + text + "'";
}

// Brings its own "; " and is empty when nothing is near, so callers append it without a test.
std::string DidYouMean(const std::vector<std::string>& near) {
  if (near.empty()) return {};
  std::vector<std::string> quoted;
  for (const std::string& word : near) quoted.push_back(Quoted(word));
  return "; did you mean " + Alternatives(quoted) + "?";
}

// The noun follows `files`, not `failed`: "1 of 3 files", but "1 of 1 file"; zero files take the
// plural. `outcome` needs no leading space.
std::string Count(size_t failed, size_t files, const char* outcome) {
  return "k4t: " + messages::Grouped(failed) + " of " + messages::Grouped(files) +
         (files == 1 ? " file " : " files ") + outcome;
}

}  // namespace

std::string Alternatives(const std::vector<std::string>& words) {
  std::string list;
  // The test for the first word comes before the test for the last, so a single word gets no " or
  // ". With three words, i = 1 takes ", " and i = 2, the last, takes " or ". An empty list gives
  // an empty text.
  for (size_t i = 0; i < words.size(); ++i)
    list += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  return list;
}

// A const array at namespace scope is private to its file unless declared extern first. The
// header's declarations give these their external linkage, so a text added here needs one there
// too.
const char kStdinName[] = "<stdin>";
const char kStandardOutput[] = "standard output";

std::string UsageErrorText(const std::string& command, const std::string& message) {
  // Without this case an empty command would leave "k4t: : " and a gap in the hint.
  if (command.empty()) return "k4t: " + message + "\nTry 'k4t --help'.\n";
  return "k4t: " + command + ": " + message + "\nTry 'k4t " + command + " --help'.\n";
}

std::string UnknownCommand(const std::string& command, const std::vector<std::string>& near) {
  return "unknown command " + Quoted(command) + DidYouMean(near);
}
std::string TakesOperands(const std::string& operands) { return "takes " + operands; }
std::string UnknownOption(const std::string& spelling, const std::vector<std::string>& near) {
  return "unknown option " + Quoted(spelling) + DidYouMean(near);
}
// The typed spelling is quoted, the full names are not: "--n" given to convert yields "ambiguous
// option '--n': --numbered-tags or --null".
std::string AmbiguousOption(const std::string& spelling, const std::vector<std::string>& options) {
  return "ambiguous option " + Quoted(spelling) + ": " + Alternatives(options);
}
// ParseCommandLine passes the option's full name, so "--num=3" is reported as '--numbered-tags'.
std::string TakesNoValue(const std::string& spelling) { return "option " + Quoted(spelling) + " takes no value"; }
std::string NeedsValue(const std::string& option, const std::string& value_name) {
  return option + " needs " + value_name;
}
// For "--color=red": "--color takes auto, always or never, not 'red'". The choices are the table's
// own words and stay bare; the value is free text and goes through Quoted.
std::string NotAChoice(const std::string& option, const std::vector<std::string>& choices,
                       const std::string& value) {
  return option + " takes " + Alternatives(choices) + ", not " + Quoted(value);
}

std::string VersionText(const char* version) { return "k4t " + std::string(version) + " (marker format V7.5)\n"; }
const char kOutOfMemory[] = "out of memory";

const char kStdinNameNeeded[] = "--stdin-filename needs a NAME";
const char kListNeeded[] = "--files-from needs a LIST (a file, or - for standard input)";
const char kFileNeeded[] = "needs a FILE or --files-from LIST";
const char kStdinReadOnce[] = "reads standard input once: name - as one FILE or as the LIST";
std::string Summary(size_t failed, size_t files) { return Count(failed, files, "would not convert"); }

const char kJobsNeeded[] = "--jobs needs a positive number";
// A function rather than an array, because the batch layer's wording is joined in at run time and
// so stays in one place.
std::string DestinationNeeded() { return "needs --dest DIR (" + std::string(batch::kNoDestination) + ")"; }
std::string FilesNeeded() { return "needs at least one FILE (" + std::string(batch::kNoFiles) + ")"; }
// The numbers go in as given, unchecked: 3, 4 and 2 read "cannot start thread 3 of 4 (...):
// converting on 2".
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
// Built apart from Count because its noun is "output"; here too the plural follows the total, not
// the stale ones.
std::string NotUpToDateSummary(size_t stale, size_t outputs) {
  return "k4t: " + messages::Grouped(stale) + " of " + messages::Grouped(outputs) +
         (outputs == 1 ? " output" : " outputs") + " not up to date";
}

// Headings that end in a space are followed by their text on the same line; "commands:" and
// "options:" have none.
const char kUsageHeading[] = "usage: ";
const char kProgramUsage[] = "k4t COMMAND [OPTIONS] OPERANDS...";
const char kCommandsHeading[] = "commands:";
const char kOptionsHeading[] = "options:";
const char kIntro[] = "Converts K4T files into the marker format V7.5.";
// Adjacent literals are joined with nothing between them, so each piece that breaks between words
// must end in its own space. The doubled backslash shows the reader \n as two characters instead
// of breaking the line.
const char kOutputs[] =
    "Outputs are written in full to a new file and then put in place: a failed translation, a failed "
    "write or an interrupted run leaves the old output (or none). A link at an output's name is "
    "replaced, not written through. File names with control characters are shown in shell quoting "
    "('a'$'\\n''b').";
const char kLimitsHeading[] = "limits: ";
const char kLimits[] =
    "Under a limit on the address space (ulimit -v) a pipe gets the room a file of its size gets: the "
    "same bytes convert or fail alike from a path, from '<' and through a pipe. convert gives the "
    "results of --jobs 1 on any number of jobs: a file that a worker finds no memory, no open file or "
    "no thread for is done again once the other workers have ended. A file that cannot be done "
    "fails with its reason (\"out of memory in FILE\", \"cannot open input file in FILE: Too many open "
    "files\"), its old output kept. SIGINT, SIGTERM and SIGHUP remove every temporary file (prep's "
    "TZW file too, also while its input blocks) and end the run by the signal.";
const char kExitStatusHeading[] = "exit status: ";
const char kExitStatus[] =
    "0 success, 1 a file was not converted (or the output could not be written), 2 usage error";
// UseColor holds the rules told here, including that an empty NO_COLOR counts as unset; a change
// to either needs the other.
const char kColorEnvironment[] =
    "NO_COLOR: when set and not empty, --color=auto does not colour; set but empty, it changes "
    "nothing.\n\n"
    "TERM: when it is dumb, --color=auto does not colour either.";
const char kManName[] = "convert K4T files into the marker format V7.5";
const char kProgramHelpHelp[] = "this text; 'k4t COMMAND --help' tells a command's options";
const char kVersionHelp[] = "the program version";
const char kCommandHelpHelp[] = "this text";
const char kEndOfOptionsHelp[] = "ends the options: an operand may begin with '-'";

}  // namespace k4t::cli::cli_texts
