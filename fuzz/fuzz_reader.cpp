// libFuzzer target: the input layer.  The bytes are written to a real file
// and to a pipe that is standard input, and each is read through the file
// reader with chunk ends the input chooses; both translators must make of
// them exactly what the parser alone makes of the same bytes read whole
// from memory (an independent reading: a fault in the reader, the chunked
// scanner input or the text storage shows as a difference, or under the
// sanitizers as a bad access).
//
// Input: one byte that seeds the chunk sizes, then the file.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "io/scanner_input.h"
#include "io/text_stream.h"
#include "numbered/numbered_translator.h"
#include "fuzz/engine_diff.h"
#include "legacy/legacy_translator.h"

namespace {

using k4t::fuzz::EngineOutcome;

// Chunk sizes from 1 to 64, then a larger one now and then: a seed byte
// picks a sequence (a small generator, so every run of an input reads the
// same chunks).
std::vector<size_t> ChunkPlan(uint8_t seed) {
  std::vector<size_t> sizes;
  uint32_t state = 0x9E3779B9u ^ seed;
  for (int i = 0; i < 16; ++i) {
    state = state * 1103515245u + 12345u;
    const uint32_t r = state >> 16;
    sizes.push_back(r % 8 == 0 ? 1 + r % 5000 : 1 + r % 64);
  }
  return sizes;
}

const std::string& FilePath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/k4t-fuzz-reader-" + std::to_string(getpid());
  }();
  return path;
}

bool WriteFile(const std::string& bytes) {
  std::FILE* f = std::fopen(FilePath().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The run with standard input a pipe that a thread fills in pieces.
template <class Translator>
EngineOutcome RunOnStdinPipe(Translator& translator, const std::string& bytes) {
  int ends[2];
  if (pipe(ends) != 0) std::abort();
  const int saved = dup(0);
  dup2(ends[0], 0);
  close(ends[0]);
  std::clearerr(stdin);
  std::thread writer([&] {
    size_t done = 0;
    while (done < bytes.size()) {
      const size_t piece = std::min<size_t>(bytes.size() - done, 1 + (done * 7919) % 4096);
      const ssize_t n = write(ends[1], bytes.data() + done, piece);
      if (n <= 0) break;  // the reader stopped early and closed its end
      done += static_cast<size_t>(n);
    }
    close(ends[1]);
  });
  EngineOutcome outcome{0, {}, {}};
  {
    k4t::TextReader in;
    if (k4t::Status s = in.ReadStdin(); !s) {
      outcome.result = -1;
      outcome.error = s.message;
    } else {
      outcome = k4t::fuzz::RunOn(translator, in, k4t::fuzz::Options(k4t::Engine::kFast));
    }
  }
  // Standard input back, which ends the writer's pipe: a run decided early
  // leaves the rest unread.
  dup2(saved, 0);
  close(saved);
  std::clearerr(stdin);
  writer.join();
  return outcome;
}

template <class Translator>
void Check(const char* kind, Translator& translator, Translator& reference, const std::string& bytes,
           const std::vector<size_t>& plan) {
  k4t::SetScannerChunkPlan({bytes.size() + 1});
  const EngineOutcome whole = k4t::fuzz::RunInMemory(reference, bytes, k4t::fuzz::Options(k4t::Engine::kParser));

  k4t::SetScannerChunkPlan(plan);
  k4t::TextReader file;
  if (!file.Open(FilePath())) std::abort();
  k4t::fuzz::CompareEngines(kind, bytes, k4t::fuzz::RunOn(translator, file, k4t::fuzz::Options(k4t::Engine::kFast)),
                            whole);
  file.Close();
  k4t::fuzz::CompareEngines(kind, bytes, RunOnStdinPipe(translator, bytes), whole);
  k4t::SetScannerChunkPlan({});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A run decided early closes the pipe on its writer.
  static const bool ignore_sigpipe = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)ignore_sigpipe;
  static k4t::LegacyTranslator legacy, legacy_reference;
  static k4t::NumberedTranslator numbered, numbered_reference;
  if (size == 0) return 0;
  const std::vector<size_t> plan = ChunkPlan(data[0]);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (!WriteFile(bytes)) std::abort();
  Check("legacy (file reader)", legacy, legacy_reference, bytes, plan);
  Check("numbered (file reader)", numbered, numbered_reference, bytes, plan);
  std::remove(FilePath().c_str());
  return 0;
}
