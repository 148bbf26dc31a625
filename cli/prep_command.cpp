// k4t prep [--quiet] [--keep-partial] INPUT [OUTPUT]: one pre-parse run, no file-type test.
#include <cstdio>

#include "cli/cli.h"
#include "cli/cli_texts.h"
#include "cli/explanation.h"
#include "cli/named_message.h"
#include "cli/pipe_streams.h"
#include "cli/quoting.h"
#include "io/text_stream.h"
#include "legacy/preparser.h"

namespace k4t::cli {

int RunPrep(const CommandLine& line, const Services& services) {
  const bool diagnose = ShowsDiagnostics(line);
  const bool keep_partial = line.Has("--keep-partial");
  const Args& args = line.operands();
  const std::string& input = args[0];
  std::string output = args.size() > 1 ? args[1] : std::string();
  const bool made_temporary = output.empty();
  // The process-wide translator, as the component's objects share it.
  PreParser pre(ProcessLegacyTranslator(), services.files, services.paths);
  // Standard output has no old output to keep: what was written stays.
  pre.set_partial_output(keep_partial || output == "-");
  FileSystem& files = services.files;
  // The diagnostics listen to the run itself.
  ConversionExplanation explanation(pre.translator(), Asker::kCommand, CanReadAgain(files, input));
  TokenObserver* const observer = diagnose ? explanation.observer() : nullptr;

  PreParseRun run;
  if (input != "-" && output != "-") {
    run = pre.Parse(input, output, observer);
  } else {
    // Pipes: the same run on streams opened here.
    if (made_temporary) output = pre.MakeTemporaryFile();
    if (output.empty()) {
      Print(stderr, "%s\n", kTempNameError);
      return 1;
    }
    TextReader in(services.files);
    TextWriter out(services.files);
    if (Status s = OpenStreams(input, in, output, out, services); !s) {
      // The temporary file of a run that could not start goes again.
      if (made_temporary) files.RemoveFile(output);
      Print(stderr, "k4t: %s\n", WithQuotedNames(s.message, {input, output}).c_str());
      return 1;
    }
    try {
      run = pre.ParseStreams(in, out, input == "-" ? cli_texts::kStdinName : input, output, observer);
    } catch (...) {
      if (made_temporary) files.RemoveFile(output);
      throw;
    }
    // Tracked since its making, through a standard input that may block,
    // until the translation has landed in it (as Parse does).
    if (made_temporary) files.ForgetTempFile(output);
  }
  // A failed translation leaves no temporary file of its own either.
  if (made_temporary && !run.accepted && !keep_partial && !run.output_path.empty()) files.RemoveFile(run.output_path);
  // A path is printed only for a file that is there; a temporary file whose
  // path cannot be printed is of no use to anyone and goes again.
  FileIdentity written;
  if (output != "-" && !run.output_path.empty() && files.IdentityOf(run.output_path, written)) {
    Print(stdout, "%s\n", QuotedForShell(run.output_path).c_str());
    if (!Flush(stdout) && made_temporary) files.RemoveFile(run.output_path);
  }
  if (run.error_reported) {
    Print(stderr, "%s\n", WithQuotedNames(pre.GetErrorMessage(), {input, run.output_path}).c_str());
    // The error of a translation into standard output is that of standard output.
    if (output == "-" && std::ferror(stdout)) StandardOutputFailureReported();
  }
  if (diagnose) {
    PrintDiagnostics(line, services.console, input == "-" ? cli_texts::kStdinName : input,
                     explanation.Diagnostics(files, input, TagKind::kLegacy));
  }
  return run.accepted ? 0 : 1;
}

}  // namespace k4t::cli
