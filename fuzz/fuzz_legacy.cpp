// libFuzzer target: arbitrary bytes through the legacy translator, in memory.
// One translator serves every input, as the process-wide one serves every
// run, so a run that leaves state behind shows up too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/text_stream.h"
#include "fuzz/marker_check.h"
#include "prep/legacy_translator.h"

namespace {

struct Outcome {
  int result;
  std::string output;
};

Outcome Translate(k4t::LegacyTranslator& tr, std::string bytes) {
  k4t::TextReader in;
  in.OpenBytes(std::move(bytes));
  Outcome outcome{0, {}};
  k4t::TextWriter out;
  out.AttachMemory(&outcome.output);
  const unsigned long long errors_before = tr.errors_reported;
  outcome.result = tr.Translate(in, out);
  out.Close();

  // A failed run always says why; the reason names the source file.
  const bool reported = tr.errors_reported != errors_before;
  const char* problem = nullptr;
  if (outcome.result < 0 || outcome.result > 2) problem = "result out of range";
  if (outcome.result == 1 && (!reported || tr.last_error != "parse error in fuzz.k4t"))
    problem = "result 1 without \"parse error in\" text";
  if (outcome.result == 2 && (!reported || tr.last_error != "parser stack overflow in fuzz.k4t"))
    problem = "result 2 without \"parser stack overflow in\" text";
  if (outcome.result == 2 && !outcome.output.empty()) problem = "output after a stack overflow";
  if (outcome.result == 0 && outcome.output.empty()) problem = "accepted with no output";
  if (problem) {
    std::fprintf(stderr, "legacy translator: %s (result %d, last error \"%s\")\n", problem,
                 outcome.result, tr.last_error.c_str());
    std::abort();
  }
  return outcome;
}

void CheckShape(const Outcome& outcome, std::string_view what) {
  // Only the start rule writes, and it writes the whole translation.
  if (outcome.output.empty()) return;
  const std::string wrong = k4t::fuzz::CheckMarkers(outcome.output, k4t::fuzz::Translator::kLegacy);
  if (!wrong.empty()) {
    std::fprintf(stderr, "legacy translation (%.*s, result %d): %s\n",
                 static_cast<int>(what.size()), what.data(), outcome.result, wrong.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::LegacyTranslator translator;
  translator.source_file_name = "fuzz.k4t";
  const std::string input(reinterpret_cast<const char*>(data), size);

  const Outcome outcome = Translate(translator, input);
  if (input.find('V') == std::string::npos) {
    CheckShape(outcome, "input as is");
  } else {
    const Outcome plain = Translate(translator, k4t::fuzz::WithoutV(input));
    if (plain.result != outcome.result) {
      std::fprintf(stderr, "legacy translator: result %d, but %d with V replaced by W\n",
                   outcome.result, plain.result);
      std::abort();
    }
    CheckShape(plain, "V replaced by W");
  }
  return 0;
}
