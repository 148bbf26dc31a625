#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cli/cli.h"
#include "common/error_texts.h"
#include "platform/program_arguments.h"
#include "platform/services.h"

namespace k4t::cli {

const char* UsageText() {
  return "usage: k4t <command> [arguments]\n"
         "\n"
         "Converts K4T files into the marker format V7.5.\n"
         "\n"
         "commands:\n"
         "  prep INPUT [OUTPUT]     translate a K4T file without numbered tags; without\n"
         "                          OUTPUT into a new TZW... temporary file. Prints the\n"
         "                          output path. '-' is standard input / output.\n"
         "  numbered INPUT OUTPUT   translate a K4T file with numbered tags ('-' as above)\n"
         "  filetype FILE...        tell for each file whether it is a K4T file\n"
         "  convert [--numbered-tags] [-0] --dest DIR [--jobs N] [--] FILE...\n"
         "                          convert files into DIR under their own names, N at a\n"
         "                          time (default: the cores, at most 4); prints the files\n"
         "                          not converted at the end (-0, --null: each ended by\n"
         "                          a NUL instead of a line feed, names unquoted)\n"
         "                          --dest=DIR and --jobs=N work as well\n"
         "  check [--numbered-tags] [--format text|json] [--files-from LIST [-0]] FILE...\n"
         "                          tell for each file whether it would convert, and if\n"
         "                          not, where and why (FILE:LINE:COLUMN: error: ...;\n"
         "                          lines from 1, columns in bytes from 1, tabs count as\n"
         "                          one); LIST '-' is standard input, -0: NUL-separated;\n"
         "                          FILE '-' is standard input, named in the report as\n"
         "                          --stdin-filename NAME gives (default <stdin>)\n"
         "  --explain               (prep, numbered, convert) after the usual messages,\n"
         "                          what check says about each input, on stderr\n"
         "  --keep-partial          (prep, numbered, convert) a failed translation writes\n"
         "                          its partial text instead of leaving the old output\n"
         "\n"
         "  --help, -h              this text\n"
         "  --version               the program version\n"
         "\n"
         "Outputs are written in full to a new file and then put in place: a failed\n"
         "translation, a failed write or an interrupted run leaves the old output (or\n"
         "none). A link at an output's name is replaced, not written through. File\n"
         "names with control characters are shown in shell quoting ('a'$'\\n''b').\n"
         "\n"
         "exit status: 0 success, 1 a file was not converted (or the output could not\n"
         "be written), 2 usage error\n";
}

Args Operands(const Args& args) {
  if (args.empty() || args.front() != "--") return args;
  return Args(args.begin() + 1, args.end());
}

namespace {
bool g_stdout_failure_reported = false;
}  // namespace

void StandardOutputFailureReported() { g_stdout_failure_reported = true; }

bool TakeOption(Args& args, const std::string& option) {
  const auto options_end = std::find(args.begin(), args.end(), std::string("--"));
  const auto kept = std::remove(args.begin(), options_end, option);
  if (kept == options_end) return false;
  args.erase(kept, options_end);
  return true;
}

int UsageError(const std::string& message) {
  Print(stderr, "k4t: %s\nTry 'k4t --help'.\n", message.c_str());
  return kUsageError;
}

}  // namespace k4t::cli

namespace {

using namespace k4t::cli;

int Dispatch(int argc, char** argv) {
  if (argc < 2) {
    PrintText(stderr, UsageText());
    return kUsageError;
  }
  const std::string command = argv[1];
  const Args args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") {
    PrintText(stdout, UsageText());
    return 0;
  }
  if (command == "--version") {
    PrintText(stdout, "k4t " K4T_VERSION " (marker format V7.5)\n");
    return 0;
  }
  for (const std::string& a : args) {
    if (a == "--") break;  // operands from here on, whatever they look like
    if (a == "--help" || a == "-h") {
      PrintText(stdout, UsageText());
      return 0;
    }
  }
  if (command == "prep") return RunPrep(args);
  if (command == "numbered") return RunNumbered(args);
  if (command == "filetype") return RunFileType(args);
  if (command == "convert") return RunConvert(args);
  if (command == "check") return RunCheck(args);
  return UsageError("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  const k4t::ProgramArguments platform_arguments(argc, argv);  // Windows: wide, wildcards, UTF-8 paths
  // An interrupted run leaves no temporary files behind; a closed pipe or a
  // file size limit is a write error, not a silent end.
  k4t::SystemServices().PrepareCommandLineProcess();
  int code = 1;
  try {
    code = Dispatch(argc, argv);
  } catch (const std::bad_alloc&) {
    // Unwound: every output under way has been dropped, the old ones stay.
    Print(stderr, "k4t: out of memory\n");
  }
  // What was printed must have arrived (a full disk, a closed pipe).
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    const int why = errno;
    if (!g_stdout_failure_reported)
      Print(stderr, "k4t: %s\n", k4t::texts::WriteError("standard output", std::strerror(why ? why : EIO)).c_str());
    return code == 0 ? 1 : code;
  }
  return code;
}
