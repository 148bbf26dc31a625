#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "cli/cli.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "base/error_texts.h"
#include "cli/program_arguments.h"
#include "io/services.h"
#include "io/text_stream.h"

namespace k4t::cli {

namespace {
bool g_stdout_failure_reported = false;
bool g_stdout_is_report = false;
}  // namespace

void StandardOutputFailureReported() { g_stdout_failure_reported = true; }
void StandardOutputIsAReport() { g_stdout_is_report = true; }

int UsageError(const std::string& command, const std::string& message) {
  PrintText(stderr, cli_texts::UsageErrorText(command, message));
  return kUsageError;
}

}  // namespace k4t::cli

namespace {

using namespace k4t::cli;

// Whether `args` ask for help before any "--".
bool AsksForHelp(const Args& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;  // operands from here on, whatever they look like
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

int Dispatch(int argc, char** argv, const k4t::Services& services) {
  if (argc < 2) {
    PrintText(stderr, UsageText());
    return kUsageError;
  }
  // "--help" and "-h" are the help command's other names.
  const std::string command = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ? "help" : argv[1];
  const Args args(argv + 2, argv + argc);
  // The texts for the reader are reports.
  const auto print_text = [](const std::string& text) {
    StandardOutputIsAReport();
    PrintText(stdout, text);
    return 0;
  };
  if (command == "--version") return print_text(cli_texts::VersionText(K4T_VERSION));
  // Hidden: the build makes the man page and the completion from the table.
  if (command == "--print-man-page") return print_text(ManPage(K4T_VERSION));
  if (command == "--print-bash-completion") return print_text(BashCompletion());
  const CommandEntry* entry = FindCommand(command);
  if (!entry) return UsageError("", UnknownCommandMessage(command));
  if (AsksForHelp(args)) return print_text(CommandHelp(*entry));
  CommandLine line;
  if (std::string error = ParseCommandLine(entry->options, args, &line); !error.empty())
    return UsageError(command, error);
  if (line.Has("--help")) return print_text(CommandHelp(*entry));  // "--he" or "-0h"
  const size_t count = line.operands().size();
  if (count < entry->min_operands || count > entry->max_operands)
    return UsageError(command, cli_texts::TakesOperands(entry->operands));
  return entry->run(line, services);
}

}  // namespace

int main(int argc, char** argv) {
  const k4t::ProgramArguments platform_arguments(argc, argv);  // Windows: wide, wildcards, UTF-8 paths
  // The one place the system's services are asked for: every command
  // gets them from here.
  const k4t::Services services = k4t::SystemServices();
  // An interrupted run leaves no temporary files behind; a closed pipe or a
  // file size limit is a write error, not a silent end.
  services.console.PrepareCommandLineProcess();
  int code = 1;
  try {
    code = Dispatch(argc, argv, services);
  } catch (const std::bad_alloc&) {
    // Unwound: every output under way has been dropped, the old ones stay.
    Print(stderr, "k4t: %s\n", cli_texts::kOutOfMemory);
  }
  // What was printed must have arrived (a full disk, a closed pipe), and a
  // failure says the reason of the write that failed, kept as it failed.
  if (!Flush(stdout)) {
    const int why = k4t::StandardOutputError() ? k4t::StandardOutputError() : EIO;
    const bool reader_gone = why == EPIPE && g_stdout_is_report;
    if (!g_stdout_failure_reported && !reader_gone)
      Print(stderr, "k4t: %s\n", k4t::texts::WriteError(cli_texts::kStandardOutput, std::strerror(why)).c_str());
    return code == 0 ? 1 : code;
  }
  return code;
}
