#include "prep/preparser.h"

#include <cstring>

#include "common/text_stream.h"

namespace k4t {
namespace {

constexpr size_t kTypeTestLength = 50;
constexpr const char* kLanguageKeyword = "XSF_LANGUAGE";

}  // namespace

bool IsK4TFile(const std::string& path) {
  TextReader in;
  if (!in.Open(path)) return false;
  char buffer[kTypeTestLength + 1] = {};
  if (in.Read(buffer, kTypeTestLength) < kTypeTestLength) return false;
  // The buffer is a C string: a NUL among the 50 characters ends it there.
  return std::strstr(buffer, kLanguageKeyword) != nullptr;
}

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

PreParseRun PreParser::Parse(const std::string& input, const std::string& output) {
  std::lock_guard<std::mutex> hold(lock_);
  LegacyTranslator& tr = translator_;
  const auto errors_before = tr.errors_reported;
  PreParseRun run;

  run.output_path = output;
  if (run.output_path.empty()) {
    const std::string directory = platform_.TempDirectory();
    if (!directory.empty()) run.output_path = platform_.CreateUniqueFile(directory, kTempPrefix);
  }
  if (run.output_path.empty()) {
    tr.last_error = kTempNameError;
    ++tr.errors_reported;
    run.no_temp_name = true;
    run.error_reported = true;
    return run;
  }

  tr.source_file_name = input;
  // Reports a failure that names the file concerned and leaves the run failed.
  const auto fail = [&](const char* message, const std::string& file) {
    tr.last_error = std::string(message) + " in " + file;
    ++tr.errors_reported;
    run.error_reported = true;
    return run;
  };

  // The output must not be the input: opening it for writing would truncate
  // the text before it has been read.
  if (run.output_path == input || platform_.SameFile(run.output_path, input))
    return fail("output file is the input file", input);

  TextReader in;
  if (!in.Open(input)) return fail("cannot open input file", input);
  TextWriter out;
  if (!out.Open(run.output_path)) return fail("cannot create output file", run.output_path);

  tr.input = &in;
  tr.output = &out;
  tr.RestartScanner(&in);
  const int result = tr.Parse();
  tr.input = nullptr;
  tr.output = nullptr;
  in.Close();
  const Status written = out.Close();
  tr.ReleaseMemory();

  run.accepted = (result == kLegacyAccepted);
  if (!written) {
    run.accepted = false;
    fail("write error", run.output_path);
  }
  run.error_reported = tr.errors_reported != errors_before;
  return run;
}

PreParser& ProcessPreParser() {
  static PreParser preparser(ProcessLegacyTranslator(), SystemServices());
  return preparser;
}

}  // namespace k4t
