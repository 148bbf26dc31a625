/*
 * Converts one numbered-tag file from path to path and folds refusal, open, parse, read and write
 * failures into a single status.
 */
#include "convert/numbered_run.h"

namespace k4t {

NumberedFileRun RunNumberedFile(NumberedTranslator& translator, const std::string& input_path,
                            const std::string& output_path, PlatformServices& platform) {
  NumberedFileRun run;
  // Creating the output would truncate the input before it has been read.
  if (input_path == output_path || platform.SameFile(input_path, output_path)) {
    run.status = Status::Fail("refused: the output " + output_path + " is the input file");
    return run;
  }
  TextReader in;
  if (Status opened = in.Open(input_path); !opened) {
    run.status = opened;
    return run;
  }
  TextWriter out;
  // Opened only after the input has opened, so an unreadable input leaves an existing output file
  // untouched.
  if (Status created = out.Open(output_path); !created) {
    run.status = created;
    return run;
  }

  const TranslateOutcome outcome = translator.Translate(in, out);
  run.result = outcome.result;
  run.error = outcome.error;
  in.Close();
  const Status written = out.Close();

  if (run.parse_failed()) {
    run.status = Status::Fail("parse error in " + input_path + ".");
  } else if (run.result != kNumberedAccepted) {
    run.status = Status::Fail("cannot read " + input_path + ": " + translator.input_status().message);
  }
  if (!written) {
    const std::string why = written.message + " in " + output_path;
    // The status still tells how the translation went: after a success the write failure stands
    // alone, after a failure it is appended, so the first cause stays in front.
    run.status = Status::Fail(run.status ? why : run.status.message + " " + why);
  }
  return run;
}

}  // namespace k4t
