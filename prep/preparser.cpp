/*
 * Recognizes K4T files and runs the legacy translator from one path or stream to another. Parse
 * settles the output name, rules out an output that is the input, opens both files and passes them
 * to Translate, which ParseStreams uses directly for open streams. The calls share one translator
 * with its file name and error text, so the entry points hold the lock for their whole length,
 * while MakeTemporaryFile, Fail and Translate rely on their caller to hold it.
 */
#include "prep/preparser.h"

#include <cstring>

#include "common/text_stream.h"

namespace k4t {
namespace {

constexpr size_t kTypeTestLength = 50;
constexpr const char* kLanguageKeyword = "XSF_LANGUAGE";

}  // namespace

// The keyword has 12 characters and must lie wholly within the first 50, so it can start at offset
// 38 at the latest. A file with fewer than 50 decoded characters is refused even if it contains
// the keyword.
bool IsK4TFile(const std::string& path) {
  TextReader in;
  if (!in.Open(path)) return false;
  char buffer[kTypeTestLength + 1] = {};
  if (in.Read(buffer, kTypeTestLength) < kTypeTestLength) return false;
  // The buffer is a C string: a NUL among the 50 characters ends it there.
  return std::strstr(buffer, kLanguageKeyword) != nullptr;
}

// translator_ is initialized from *owned_, so owned_ has to be declared before it in the class.
PreParser::PreParser(PlatformServices& platform)
    : owned_(std::make_unique<LegacyTranslator>()), translator_(*owned_), platform_(platform) {}

PreParser::PreParser(LegacyTranslator& translator, PlatformServices& platform)
    : translator_(translator), platform_(platform) {}

bool PreParser::IsFileType(const std::string& path) {
  std::lock_guard<std::mutex> hold(lock_);
  return IsK4TFile(path);
}

std::string PreParser::GetErrorMessage() {
  std::lock_guard<std::mutex> hold(lock_);
  return translator_.last_error;
}

std::string PreParser::MakeTemporaryFile() {
  const std::string directory = platform_.TempDirectory();
  return directory.empty() ? std::string() : platform_.CreateUniqueFile(directory, kTempPrefix);
}

void PreParser::Fail(PreParseRun& run, const char* message, const std::string& file) {
  translator_.SetLastError(std::string(message) + " in " + file);
  run.accepted = false;
  run.error_reported = true;
}

void PreParser::Translate(TextReader& in, TextWriter& out, const std::string& output_name,
                          PreParseRun& run) {
  LegacyTranslator& tr = translator_;
  const TranslateOutcome outcome = tr.Translate(in, out);
  const Status written = out.Close();
  tr.ReleaseMemory();
  run.accepted = (outcome.result == kLegacyAccepted);
  run.error_reported = !outcome.error.empty();
  // Comes last, because a write error must override an accepted translation and the two
  // assignments above would undo what Fail sets.
  if (!written) Fail(run, "write error", output_name);
}

PreParseRun PreParser::ParseStreams(TextReader& in, TextWriter& out, const std::string& input_name,
                                    const std::string& output_name) {
  std::lock_guard<std::mutex> hold(lock_);
  PreParseRun run;
  run.output_path = output_name;
  translator_.source_file_name = input_name;
  Translate(in, out, output_name, run);
  return run;
}

PreParseRun PreParser::Parse(const std::string& input, const std::string& output) {
  // std::mutex is not recursive, so the methods that lock must not call each other.
  std::lock_guard<std::mutex> hold(lock_);
  PreParseRun run;
  run.output_path = output;
  if (run.output_path.empty()) run.output_path = MakeTemporaryFile();
  if (run.output_path.empty()) {
    translator_.SetLastError(kTempNameError);
    run.no_temp_name = true;
    run.error_reported = true;
    return run;
  }

  translator_.source_file_name = input;
  // The output must not be the input: opening it for writing would truncate
  // the text before it has been read.
  if (run.output_path == input || platform_.SameFile(run.output_path, input)) {
    Fail(run, "output file is the input file", input);
    return run;
  }
  // The input is opened first, so that a missing input leaves the output path alone.
  TextReader in;
  if (!in.Open(input)) {
    Fail(run, "cannot open input file", input);
    return run;
  }
  TextWriter out;
  if (!out.Open(run.output_path)) {
    Fail(run, "cannot create output file", run.output_path);
    return run;
  }
  Translate(in, out, run.output_path, run);
  return run;
}

PreParser& ProcessPreParser() {
  static PreParser preparser(ProcessLegacyTranslator(), SystemServices());
  return preparser;
}

}  // namespace k4t
