#include "numbered/numbered_run.h"

#include "base/error_texts.h"
#include "lr/translator_texts.h"

namespace k4t {

NumberedFileRun RunNumberedFile(NumberedTranslator& translator, const std::string& input_path,
                            const std::string& output_path, FileSystem& files, bool partial_lands,
                            TokenObserver* observer) {
  // Replacing the output would destroy the input.
  if (input_path == output_path || files.SameFile(input_path, output_path)) {
    NumberedFileRun run;
    run.status = Status::Fail(texts::OutputIsInput(output_path));
    return run;
  }
  return RunCheckedNumberedFile(translator, input_path, output_path, files, partial_lands, observer);
}

NumberedFileRun RunCheckedNumberedFile(NumberedTranslator& translator, const std::string& input_path,
                                       const std::string& output_path, FileSystem& files,
                                       bool partial_lands, TokenObserver* observer) {
  NumberedFileRun run;
  TextReader in(files);
  if (Status opened = in.Open(input_path); !opened) {
    run.status = opened;
    return run;
  }
  // The output is checked against the input as opened, up to its placing.
  TextWriter out(files);
  if (Status created = out.Open(output_path, in.source()); !created) {
    run.status = created;
    return run;
  }

  RunOptions options;
  options.observer = observer;
  const TranslateOutcome outcome = translator.Translate(in, out, options);
  run.result = outcome.result;
  run.error = outcome.error;
  in.Close();
  // An input that could not be read leaves the output as it was; a parse
  // error keeps what the translator wrote.
  if (run.result == kNumberedInputError || (run.parse_failed() && !partial_lands)) out.Discard();
  const Status written = out.Close();

  if (run.parse_failed()) {
    run.status = Status::Fail(translator_texts::In(translator_texts::kParseError, input_path) + ".");
  } else if (run.result != kNumberedAccepted) {
    run.status = Status::Fail(texts::ReadError(input_path, translator.input_status().message));
  }
  if (!written)
    run.status = Status::Fail(run.status ? written.message : run.status.message + " " + written.message);
  return run;
}

}  // namespace k4t
