#include "fuzz/engine_diff.h"

#include <cstdio>
#include <cstdlib>

namespace k4t::fuzz {
namespace {

void Print(const char* name, const EngineOutcome& o) {
  std::fprintf(stderr, "  %s: result %d, error \"%s\", %zu output bytes\n", name, o.result,
               o.error.c_str(), o.output.size());
}

}  // namespace

RunOptions Options(Engine engine, TokenObserver* observer) {
  RunOptions options;
  options.engine = engine;
  options.observer = observer;
  options.source_name = "fuzz.k4t";
  return options;
}

std::string DiffInput(const uint8_t* data, size_t size, const std::string& unit,
                      long entries_per_unit) {
  // K4T_FUZZ_SHALLOW=1 leaves the prefix out: many more inputs per second
  // for the long runs, the deep ones covered by a run of their own.
  static const bool shallow = std::getenv("K4T_FUZZ_SHALLOW") != nullptr;
  if (shallow || size == 0 || data[0] != kDeepMark)
    return std::string(reinterpret_cast<const char*>(data), size);
  // Room left over the prefix: 0 to 765 entries, from the next byte.
  const long room = size > 1 ? 3L * data[1] : 0;
  const long copies = (kParserStackLimit - room) / entries_per_unit;
  std::string input;
  input.reserve(unit.size() * static_cast<size_t>(copies) + size);
  for (long i = 0; i < copies; ++i) input += unit;
  if (size > 2) input.append(reinterpret_cast<const char*>(data) + 2, size - 2);
  return input;
}

void CompareEngines(const char* translator, const std::string& input, const EngineOutcome& fast,
                    const EngineOutcome& parser) {
  if (fast.result == parser.result && fast.output == parser.output && fast.error == parser.error)
    return;
  std::fprintf(stderr, "%s translator: the engines differ on %zu input bytes\n", translator,
               input.size());
  Print("first", fast);
  Print("second", parser);
  size_t at = 0;
  while (at < fast.output.size() && at < parser.output.size() && fast.output[at] == parser.output[at])
    ++at;
  std::fprintf(stderr, "  outputs agree up to byte %zu\n", at);
  std::abort();
}

}  // namespace k4t::fuzz
