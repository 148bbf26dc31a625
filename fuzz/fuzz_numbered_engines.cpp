// libFuzzer target: the numbered-tag translator's fast path against its
// parser on every input (fuzz/engine_diff.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/scanner_input.h"
#include "common/text_stream.h"
#include "convert/numbered_translator.h"
#include "fuzz/engine_diff.h"

namespace {

char g_print_buffer[256];
std::FILE* g_print = nullptr;

k4t::fuzz::EngineOutcome Run(k4t::NumberedTranslator& tr, const std::string& bytes) {
  k4t::TextReader in;
  in.OpenBytes(bytes);
  k4t::fuzz::EngineOutcome outcome{0, {}, {}};
  k4t::TextWriter out;
  out.AttachMemory(&outcome.output);
  std::memset(g_print_buffer, 0, sizeof g_print_buffer);
  std::rewind(g_print);
  tr.error_print = g_print;
  outcome.result = tr.Translate(in, out);
  out.Close();
  std::fflush(g_print);
  outcome.error.assign(g_print_buffer, static_cast<size_t>(std::ftell(g_print)));
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_print = fmemopen(g_print_buffer, sizeof g_print_buffer, "w");
  if (!g_print) {
    std::perror("fmemopen");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::NumberedTranslator fast;
  static k4t::NumberedTranslator parser;
  parser.engine = k4t::Engine::kParser;
  // Small chunks put tags across chunk ends (the size from the last byte).
  k4t::SetScannerFirstChunk(size > 0 ? 1 + data[size - 1] % 64 : 0);
  // Each line of the prefix stays on the stack as two items.
  const std::string input = k4t::fuzz::DiffInput(data, size, "x\n", 2);
  k4t::fuzz::CompareEngines("numbered", input, Run(fast, input), Run(parser, input));
  return 0;
}
