// libFuzzer target: the numbered-tag translator's fast path against its
// parser on every input (fuzz/engine_diff.h).
#include <cstdint>
#include <string>

#include "common/scanner_input.h"
#include "convert/numbered_translator.h"
#include "fuzz/engine_diff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::NumberedTranslator fast;
  static k4t::NumberedTranslator parser;
  parser.engine = k4t::Engine::kParser;
  // Small chunks put tags across chunk ends (the size from the last byte).
  k4t::SetScannerFirstChunk(size > 0 ? 1 + data[size - 1] % 64 : 0);
  // Each line of the prefix stays on the stack as two items.
  const std::string input = k4t::fuzz::DiffInput(data, size, "x\n", 2);
  k4t::fuzz::CompareEngines("numbered", input, k4t::fuzz::RunInMemory(fast, input),
                            k4t::fuzz::RunInMemory(parser, input));
  return 0;
}
