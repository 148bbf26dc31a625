// libFuzzer target: the legacy translator reading its input in small chunks
// against reading it whole in one, on every input (fuzz/engine_diff.h).  The
// legacy grammar has the parser as its only engine: what can differ is the
// scanner at the ends of chunks (tags, their blanks, comment lines).
#include <cstdint>
#include <string>

#include "common/scanner_input.h"
#include "common/text_stream.h"
#include "fuzz/engine_diff.h"
#include "prep/legacy_translator.h"

namespace {

k4t::fuzz::EngineOutcome Run(k4t::LegacyTranslator& tr, const std::string& bytes, size_t chunk) {
  k4t::SetScannerFirstChunk(chunk);
  k4t::TextReader in;
  in.OpenBytes(bytes);
  k4t::fuzz::EngineOutcome outcome{0, {}, {}};
  k4t::TextWriter out;
  out.AttachMemory(&outcome.output);
  const k4t::TranslateOutcome run = tr.Translate(in, out);
  out.Close();
  outcome.result = run.result;
  outcome.error = run.error;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::LegacyTranslator translator;
  translator.source_file_name = "fuzz.k4t";
  // Each character of the prefix stays on the stack as one element.
  const std::string input = k4t::fuzz::DiffInput(data, size, "x", 1);
  const size_t small = size > 0 ? 1 + data[size - 1] % 64 : 1;
  const k4t::fuzz::EngineOutcome chunked = Run(translator, input, small);
  const k4t::fuzz::EngineOutcome whole = Run(translator, input, input.size() + 1);
  k4t::fuzz::CompareEngines("legacy", input, chunked, whole);
  return 0;
}
