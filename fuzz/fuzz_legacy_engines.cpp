// libFuzzer target: the legacy translator's fast engine against the
// generated parser, and reading in small chunks against reading whole, on
// every input (fuzz/engine_diff.h).  The reference is the parser reading the
// input in one chunk; the fast engine and the parser each read it in small
// chunks, so tags, their blanks and comment lines fall across chunk ends.
#include <cstdint>
#include <string>

#include "io/scanner_input.h"
#include "fuzz/engine_diff.h"
#include "legacy/legacy_translator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::LegacyTranslator fast;
  static k4t::LegacyTranslator parser;
  using k4t::fuzz::Options;
  // Each character of the prefix stays on the stack as one element.
  const std::string input = k4t::fuzz::DiffInput(data, size, "x", 1);
  k4t::SetScannerFirstChunk(input.size() + 1);
  const k4t::fuzz::EngineOutcome reference =
      k4t::fuzz::RunInMemory(parser, input, Options(k4t::Engine::kParser));
  const size_t small = size > 0 ? 1 + data[size - 1] % 64 : 1;
  k4t::SetScannerFirstChunk(small);
  k4t::fuzz::CompareEngines("legacy (fast engine, small chunks)", input,
                            k4t::fuzz::RunInMemory(fast, input, Options(k4t::Engine::kFast)), reference);
  k4t::fuzz::CompareEngines("legacy (parser, small chunks)", input,
                            k4t::fuzz::RunInMemory(parser, input, Options(k4t::Engine::kParser)), reference);
  return 0;
}
