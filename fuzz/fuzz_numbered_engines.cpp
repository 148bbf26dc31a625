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

k4t::fuzz::EngineOutcome Run(k4t::NumberedTranslator& tr, const std::string& bytes) {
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
