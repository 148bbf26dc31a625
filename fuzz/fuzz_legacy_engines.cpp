// libFuzzer target: the legacy translator's fast path against its parser,
// and reading in small chunks against reading whole, on every input
// (fuzz/engine_diff.h).  The reference is the parser reading the input in
// one chunk; the fast path and the parser each read it in small chunks, so
// tags, their blanks and comment lines fall across chunk ends.
#include <cstdint>
#include <string>

#include "common/scanner_input.h"
#include "fuzz/engine_diff.h"
#include "prep/legacy_translator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::LegacyTranslator fast;
  static k4t::LegacyTranslator parser;
  fast.source_file_name = parser.source_file_name = "fuzz.k4t";
  parser.engine = k4t::Engine::kParser;
  // Each character of the prefix stays on the stack as one element.
  const std::string input = k4t::fuzz::DiffInput(data, size, "x", 1);
  k4t::SetScannerFirstChunk(input.size() + 1);
  const k4t::fuzz::EngineOutcome reference = k4t::fuzz::RunInMemory(parser, input);
  const size_t small = size > 0 ? 1 + data[size - 1] % 64 : 1;
  k4t::SetScannerFirstChunk(small);
  k4t::fuzz::CompareEngines("legacy (fast path, small chunks)", input,
                            k4t::fuzz::RunInMemory(fast, input), reference);
  k4t::fuzz::CompareEngines("legacy (parser, small chunks)", input,
                            k4t::fuzz::RunInMemory(parser, input), reference);
  return 0;
}
