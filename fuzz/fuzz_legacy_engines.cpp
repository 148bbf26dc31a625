// libFuzzer target: the legacy translator reading its input in small chunks
// against reading it whole in one, on every input (fuzz/engine_diff.h).  The
// legacy grammar has the parser as its only engine: what can differ is the
// scanner at the ends of chunks (tags, their blanks, comment lines).
#include <cstdint>
#include <string>

#include "common/scanner_input.h"
#include "fuzz/engine_diff.h"
#include "prep/legacy_translator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::LegacyTranslator translator;
  translator.source_file_name = "fuzz.k4t";
  // Each character of the prefix stays on the stack as one element.
  const std::string input = k4t::fuzz::DiffInput(data, size, "x", 1);
  const size_t small = size > 0 ? 1 + data[size - 1] % 64 : 1;
  k4t::SetScannerFirstChunk(small);
  const k4t::fuzz::EngineOutcome chunked = k4t::fuzz::RunInMemory(translator, input);
  k4t::SetScannerFirstChunk(input.size() + 1);
  const k4t::fuzz::EngineOutcome whole = k4t::fuzz::RunInMemory(translator, input);
  k4t::fuzz::CompareEngines("legacy", input, chunked, whole);
  return 0;
}
