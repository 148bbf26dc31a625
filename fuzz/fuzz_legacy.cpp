// libFuzzer target: arbitrary bytes through the legacy translator, in memory.
// One translator serves every input, as the process-wide one serves every
// run, so a run that leaves state behind shows up too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/text_stream.h"
#include "fuzz/marker_check.h"
#include "legacy/legacy_translator.h"

namespace {

using k4t::fuzz::Outcome;

Outcome Translate(k4t::LegacyTranslator& tr, std::string bytes) {
  k4t::TextReader in;
  in.OpenBytes(std::move(bytes));
  Outcome outcome{0, {}};
  k4t::TextWriter out;
  out.AttachMemory(&outcome.output);
  const k4t::TranslateOutcome run = tr.Translate(in, out);
  outcome.result = run.result;
  out.Close();

  // A failed run always says why; the reason names the source file.
  const bool reported = !run.error.empty();
  const char* problem = nullptr;
  if (outcome.result < 0 || outcome.result > 2) problem = "result out of range";
  if (outcome.result == 1 && (!reported || tr.last_error() != "parse error in fuzz.k4t"))
    problem = "result 1 without \"parse error in\" text";
  if (outcome.result == 2 && (!reported || tr.last_error() != "parser stack overflow in fuzz.k4t"))
    problem = "result 2 without \"parser stack overflow in\" text";
  if (outcome.result == 2 && !outcome.output.empty()) problem = "output after a stack overflow";
  if (outcome.result == 0 && outcome.output.empty()) problem = "accepted with no output";
  if (problem) {
    std::fprintf(stderr, "legacy translator: %s (result %d, last error \"%s\")\n", problem,
                 outcome.result, tr.last_error().c_str());
    std::abort();
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::LegacyTranslator translator;
  translator.set_source_file_name("fuzz.k4t");
  k4t::fuzz::CheckTranslation(std::string(reinterpret_cast<const char*>(data), size),
                              k4t::fuzz::Translator::kLegacy,
                              [](std::string bytes) { return Translate(translator, std::move(bytes)); });
  return 0;
}
