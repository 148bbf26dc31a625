// libFuzzer target: arbitrary bytes through the numbered-tag translator, in
// memory, with the error of each run checked.  One translator serves every
// input, as the process-wide one serves a whole batch run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "io/text_stream.h"
#include "numbered/numbered_translator.h"
#include "fuzz/marker_check.h"

namespace {

using k4t::fuzz::Outcome;

// Runs one input from memory to memory and aborts unless result, error text and output agree; the
// returned pair is what CheckTranslation goes on to examine.
Outcome Translate(k4t::NumberedTranslator& tr, std::string bytes) {
  k4t::TextReader in;
  in.OpenBytes(std::move(bytes));
  // Declared before the writer, which is given a pointer to its output string.
  Outcome outcome{0, {}};
  k4t::TextWriter out;
  out.AttachMemory(&outcome.output);
  const k4t::TranslateOutcome run = tr.Translate(in, out);
  outcome.result = run.result;
  out.Close();
  const std::string& printed = run.error;

  // The tests overwrite one another, so the last that holds is reported: result 2 with an empty
  // error and 10 bytes written prints "output after a stack overflow".
  const char* problem = nullptr;
  if (outcome.result < 0 || outcome.result > 2) problem = "result out of range";
  if (outcome.result == 0 && !printed.empty()) problem = "error print on success";
  // The error must match in full. Output after result 1 is not tested, unlike after 0 or 2.
  if (outcome.result == 1 && printed != "parse error") problem = "result 1 without its print";
  if (outcome.result == 2 && printed != "parser stack overflow")
    problem = "result 2 without its print";
  if (outcome.result == 2 && !outcome.output.empty()) problem = "output after a stack overflow";
  if (outcome.result == 0 && outcome.output.empty()) problem = "accepted with no output";
  if (problem) {
    std::fprintf(stderr, "numbered translator: %s (result %d, print \"%s\")\n", problem,
                 outcome.result, printed.c_str());
    std::abort();
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::NumberedTranslator translator;
  // The lambda needs no capture because the translator is static.
  k4t::fuzz::CheckTranslation(std::string(reinterpret_cast<const char*>(data), size),
                              k4t::fuzz::Translator::kNumbered,
                              [](std::string bytes) { return Translate(translator, std::move(bytes)); });
  return 0;
}
