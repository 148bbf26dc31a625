// k4t numbered [--explain] [--keep-partial] INPUT OUTPUT: one numbered-tag translation.
#include <cstdio>

#include "cli/cli.h"
#include "cli/explanation.h"
#include "cli/pipe_streams.h"
#include "cli/quoting.h"
#include "io/text_stream.h"
#include "numbered/numbered_run.h"
#include "numbered/numbered_translator.h"

namespace k4t::cli {

int RunNumbered(const CommandLine& line, const Services& services) {
  const bool explain = line.Has("--explain");
  const bool keep_partial = line.Has("--keep-partial");
  const Args& args = line.operands();
  const std::string& input = args[0];
  const std::string& output = args[1];
  NumberedTranslator& tr = ProcessNumberedTranslator();
  // --explain listens to the run itself: the input is read once.
  RunExplanation explanation(tr);
  RunOptions options;
  options.observer = explain ? explanation.observer() : nullptr;

  if (input != "-" && output != "-") {
    const NumberedFileRun run = RunNumberedFile(tr, input, output, services.files, keep_partial, options.observer);
    if (!run.error.empty()) PrintThrough(stdout, [&] { PrintNumberedError(stdout, run.error); });
    if (!run.status.ok && !run.parse_failed())
      Print(stderr, "k4t: %s\n", QuotedForShell(run.status.message).c_str());
    if (explain && !run.error.empty()) EndLineBeforeStandardError(stdout, services.console);
    if (explain) PrintExplanation(line, services, input, TagKind::kNumbered, explanation, tr.input_status().message);
    return run.status.ok && run.result == kNumberedAccepted ? 0 : 1;
  }

  // Pipes: the same translation on streams opened here.  With the
  // translation on standard output, the error print goes to standard error,
  // where it cannot end up in the middle of the output.
  TextReader in(services.files);
  TextWriter out(services.files);
  if (Status s = OpenStreams(input, in, output, out, services); !s) {
    Print(stderr, "k4t: %s\n", QuotedForShell(s.message).c_str());
    return 1;
  }
  const TranslateOutcome outcome = tr.Translate(in, out, options);
  const int result = outcome.result;
  // A failed parse into a file leaves the old one (standard output keeps
  // what it was given).
  const bool parse_failed = result == kNumberedSyntaxError || result == kNumberedStackOverflow;
  if (output != "-" && parse_failed && !keep_partial) out.Discard();
  std::FILE* const error_stream = output == "-" ? stderr : stdout;
  if (!outcome.error.empty()) PrintThrough(error_stream, [&] { PrintNumberedError(error_stream, outcome.error); });
  // Standard input is read as the run goes: one that fails on the way
  // leaves the output as it was, as a file's does.
  if (result == kNumberedInputError) out.Discard();
  const Status written = out.Close();
  if (!written) {
    Print(stderr, "k4t: %s\n", QuotedForShell(written.message).c_str());
    if (output == "-") StandardOutputFailureReported();
  }
  if (explain && !outcome.error.empty()) EndLineBeforeStandardError(error_stream, services.console);
  if (explain) PrintExplanation(line, services, input, TagKind::kNumbered, explanation, tr.input_status().message);
  return written.ok && result == kNumberedAccepted ? 0 : 1;
}

}  // namespace k4t::cli
