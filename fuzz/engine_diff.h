// The differential check of two ways to run a translator on the same bytes:
// the fast engine against the generated parser, or reading in small chunks
// against reading whole.  Any difference in result, output bytes or error
// text aborts, and so does a run decided by another engine than it asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/text_stream.h"
#include "lr/translation.h"

namespace k4t::fuzz {

// What one engine made of an input: everything a caller can observe.
struct EngineOutcome {
  int result;
  std::string output;
  std::string error;  // the error text (or print) of the run, empty if none
};

// Aborts when a run was decided by another engine than it asked for.
inline void ExpectEngine(const TranslateOutcome& run, const RunOptions& options) {
  if (run.engine == options.engine) return;
  std::fprintf(stderr, "a run for the %s was decided by the other engine\n",
               options.engine == Engine::kFast ? "fast engine" : "generated parser");
  std::abort();
}

// One run of `translator` (either kind) on what `in` reads.
template <class Translator>
EngineOutcome RunOn(Translator& translator, TextReader& in, const RunOptions& options = {}) {
  EngineOutcome outcome{0, {}, {}};
  TextWriter out;
  out.AttachMemory(&outcome.output);
  TranslateOutcome run = translator.Translate(in, out, options);
  ExpectEngine(run, options);
  out.Close();
  outcome.result = run.result;
  outcome.error = std::move(run.error);
  return outcome;
}

// One in-memory run of `translator` (either kind) on `bytes`.
template <class Translator>
EngineOutcome RunInMemory(Translator& translator, const std::string& bytes,
                          const RunOptions& options = {}) {
  TextReader in;
  in.OpenBytes(bytes);
  return RunOn(translator, in, options);
}

// The fuzz input as a file.  An input whose first byte is kDeepMark gets a
// prefix that leaves the parser a few hundred stack entries of room
// (`entries_per_unit` entries per copy of `unit`), so the rest runs into the
// stack limit within the fuzzer's length limit.  (One mark, not a range:
// such inputs cost thousands of tokens each; K4T_FUZZ_SHALLOW=1 in the
// environment turns the prefix off.)
inline constexpr uint8_t kDeepMark = 0xD7;
std::string DiffInput(const uint8_t* data, size_t size, const std::string& unit,
                      long entries_per_unit);

// The options of a run with `engine`, naming the input "fuzz.k4t".
RunOptions Options(Engine engine, TokenObserver* observer = nullptr);

// Aborts with both outcomes printed when they differ.
void CompareEngines(const char* translator, const std::string& input, const EngineOutcome& fast,
                    const EngineOutcome& parser);

}  // namespace k4t::fuzz
