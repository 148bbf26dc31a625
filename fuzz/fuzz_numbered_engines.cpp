// libFuzzer target: the numbered-tag translator's fast engine against the
// generated parser on every input (fuzz/engine_diff.h).
#include <cstdint>
#include <string>

#include "io/scanner_input.h"
#include "numbered/numbered_translator.h"
#include "fuzz/engine_diff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::NumberedTranslator fast;
  static k4t::NumberedTranslator parser;
  // Small chunks put tags across chunk ends (the size from the last byte).
  k4t::SetScannerFirstChunk(size > 0 ? 1 + data[size - 1] % 64 : 0);
  // Each line of the prefix stays on the stack as two items.
  const std::string input = k4t::fuzz::DiffInput(data, size, "x\n", 2);
  using k4t::fuzz::Options;
  k4t::fuzz::CompareEngines("numbered", input, k4t::fuzz::RunInMemory(fast, input, Options(k4t::Engine::kFast)),
                            k4t::fuzz::RunInMemory(parser, input, Options(k4t::Engine::kParser)));
  return 0;
}
