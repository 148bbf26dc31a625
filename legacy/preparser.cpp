#include "legacy/preparser.h"

#include <cstring>

#include "base/error_texts.h"

#include "io/text_stream.h"

namespace k4t {

bool IsK4TFile(const std::string& path, FileSystem& files) {
  TextReader in(files);
  return in.Open(path) && StartsAsK4TFile(in);
}

bool StartsAsK4TFile(TextReader& in) {
  char buffer[kTypeTestLength + 1] = {};
  if (in.Peek(buffer, kTypeTestLength) < kTypeTestLength) return false;
  // The buffer is a C string: a NUL among the 50 characters ends it there.
  return std::strstr(buffer, kLanguageKeyword) != nullptr;
}

TypeTestRead ReadForTypeTest(TextReader& in) {
  TypeTestRead read;
  char start[kTypeTestLength];
  read.start.assign(start, in.Peek(start, kTypeTestLength));
  if (in.read_failed()) read.read_error = in.read_error();
  read.ended_at_ctrl_z = in.ended_at_ctrl_z();
  return read;
}

PreParser::PreParser(FileSystem& files, PathRules& paths)
    : owned_(std::make_unique<LegacyTranslator>()), translator_(*owned_), files_(files), paths_(paths) {}

PreParser::PreParser(LegacyTranslator& translator, FileSystem& files, PathRules& paths, Engine engine)
    : translator_(translator), files_(files), paths_(paths), engine_(engine) {}

bool PreParser::IsFileType(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  return IsK4TFile(path, files_);
}

std::string PreParser::GetErrorMessage() {
  std::lock_guard<std::mutex> hold(lock_);
  return translator_.last_error();
}

std::string PreParser::MakeTemporaryFile() {
  const std::string directory = paths_.TempDirectory();
  return directory.empty() ? std::string() : files_.CreateUniqueFile(directory, kTempPrefix);
}

void PreParser::Fail(PreParseRun& run, std::string text) {
  translator_.SetLastError(std::move(text));
  run.accepted = false;
  run.error_reported = true;
}

void PreParser::Translate(TextReader& in, TextWriter& out, PreParseRun& run, TokenObserver* observer) {
  LegacyTranslator& tr = translator_;
  RunOptions options;
  options.engine = engine_;
  options.observer = observer;
  options.source_name = tr.source_file_name();
  const TranslateOutcome outcome = tr.Translate(in, out, options);
  // A run that could not read its input has no translation to show: the
  // output stays as it was.  A parse error keeps what the grammar wrote.
  if (outcome.result == kLegacyInputError || (outcome.result != kLegacyAccepted && !partial_lands_))
    out.Discard();
  const Status written = out.Close();
  tr.ReleaseMemory();
  run.accepted = (outcome.result == kLegacyAccepted);
  run.engine = outcome.engine;
  run.error_reported = !outcome.error.empty();
  if (!written) Fail(run, written.message);
}

PreParseRun PreParser::ParseStreams(TextReader& in, TextWriter& out, const std::string& input_name,
                                    const std::string& output_name, TokenObserver* observer) {
  std::lock_guard<std::mutex> hold(lock_);
  PreParseRun run;
  run.output_path = output_name;
  translator_.set_source_file_name(input_name);
  Translate(in, out, run, observer);
  return run;
}

PreParseRun PreParser::Parse(const std::string& input, const std::string& output, TokenObserver* observer) {
  std::lock_guard<std::mutex> hold(lock_);
  TextReader in(files_);
  return ParseOpened(input, in, output, false, observer);
}

PreParseRun PreParser::ParseK4TFile(const std::string& input, const std::string& output,
                                    TokenObserver* observer) {
  std::lock_guard<std::mutex> hold(lock_);
  TextReader in(files_);
  // A file that cannot be opened or read has not been tested: the run
  // fails with that reason (too many open files is not "not a K4T file").
  if (const Status opened = in.Open(input); !opened) {
    PreParseRun run;
    translator_.set_source_file_name(input);
    Fail(run, opened.message);
    return run;
  }
  if (!StartsAsK4TFile(in)) {
    PreParseRun run;
    if (in.read_failed()) {
      translator_.set_source_file_name(input);
      Fail(run, texts::ReadError(input, std::strerror(in.read_error())));
      return run;
    }
    run.not_k4t_file = true;
    run.type_test = ReadForTypeTest(in);
    return run;
  }
  return ParseOpened(input, in, output, true, observer);
}

PreParseRun PreParser::ParseOpened(const std::string& input, TextReader& in, const std::string& output,
                                   bool output_checked, TokenObserver* observer) {
  PreParseRun run;
  run.output_path = output;
  const bool temporary = run.output_path.empty();
  if (temporary) run.output_path = MakeTemporaryFile();
  if (run.output_path.empty()) {
    translator_.SetLastError(kTempNameError);
    run.no_temp_name = true;
    run.error_reported = true;
    return run;
  }

  translator_.set_source_file_name(input);
  // The output must not be the input: opening it for writing would truncate
  // the text before it has been read.
  if (!output_checked && (run.output_path == input || files_.SameFile(run.output_path, input))) {
    Fail(run, texts::OutputIsInput(input));
    return run;
  }
  // A run that cannot start takes back the temporary file it made.
  const auto give_back_temporary = [&] {
    if (!temporary) return;
    files_.RemoveFile(run.output_path);
    run.output_path.clear();
  };
  if (Status opened = in.is_open() ? Status::Ok() : in.Open(input); !opened) {
    Fail(run, opened.message);
    give_back_temporary();
    return run;
  }
  // The output is checked against the input as opened, up to its placing.
  TextWriter out(files_);
  if (Status created = out.Open(run.output_path, in.source()); !created) {
    Fail(run, created.message);
    give_back_temporary();
    return run;
  }
  // An interrupted run takes its new temporary file along: it is tracked
  // from its making (while the input may still block its opening) until
  // the translation has landed in it.
  try {
    Translate(in, out, run, observer);
  } catch (...) {
    give_back_temporary();
    throw;
  }
  if (temporary) files_.ForgetTempFile(run.output_path);
  return run;
}

}  // namespace k4t
