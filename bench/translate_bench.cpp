// Benchmarks of both translators: cost per input byte at small and maximum
// size (linearity), peak heap per input byte, and the file-based runs set
// against reading and writing the same bytes through the text streams.  The
// ratios are printed in one block at the end of the run (bench_ratios.cpp).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "bench/bench_ratios.h"
#include "bench/heap_counter.h"
#include "bench/k4t_content.h"
#include "io/services.h"
#include "io/text_stream.h"
#include "lr/span_text.h"
#include "numbered/numbered_run.h"
#include "numbered/numbered_scanner.h"
#include "numbered/numbered_translator.h"
#include "diagnostics/legacy_explainer.h"
#include "diagnostics/near_miss.h"
#include "diagnostics/numbered_explainer.h"
#include "legacy/legacy_translator.h"
#include "legacy/preparser.h"

namespace k4t::bench {
namespace {

// One generated input: its text (line feeds only) and the same text stored
// as a file through the text stream (CR LF line ends), as K4T files are.
struct Input {
  // Also the stem of the input and output file names, so it has to be unique among the inputs.
  std::string label;
  std::string text;
  std::string path;
};

// Empty until RegisterTranslatorBenchmarks sets it, which must happen before the first MakeInput
// or OutputPath.
std::filesystem::path g_scratch;

Input MakeInput(const std::string& label, std::string text) {
  Input input{label, std::move(text), (g_scratch / (label + ".k4t")).string()};
  // Without its input file no file benchmark can run, so a failed write ends the process with
  // status 2.
  if (Status s = WriteTextFile(input.path, input.text); !s) {
    std::fprintf(stderr, "cannot write %s: %s\n", input.path.c_str(), s.message.c_str());
    std::exit(2);
  }
  return input;
}

// Repeated runs on one input overwrite the same output; the different extension keeps it apart
// from the input file.
std::string OutputPath(const std::string& label) { return (g_scratch / (label + ".out")).string(); }

void SetByteCounters(benchmark::State& state, size_t bytes) {
  // Needs the finished loop, as state.iterations() counts the iterations done. The library wants
  // the total, the report the size of one: 1,000 bytes over 500 iterations are 500,000 processed,
  // but input_bytes stays 1,000.
  const double total = static_cast<double>(bytes) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(total));
  // Input characters per iteration; the ratio report derives ns/byte.
  state.counters["input_bytes"] = static_cast<double>(bytes);
}

void SetHeapCounters(benchmark::State& state, size_t peak, size_t bytes) {
  // RatioReport::Print looks this counter up by name, and the per-byte one below is named in the
  // registered entries, so renaming either means changing both places. bytes must not be 0.
  state.counters["peak_heap_bytes"] = static_cast<double>(peak);
  state.counters["peak_heap_per_byte"] = static_cast<double>(peak) / static_cast<double>(bytes);
}

// ---- in memory: the translation alone ------------------------------------

int TranslateLegacy(LegacyTranslator& tr, const std::string& text, std::string& sink,
                  const RunOptions& options = {}) {
  TextReader in;
  in.OpenBytes(text);
  TextWriter out;
  // The caller reuses one sink for all iterations; it is emptied so that each run starts alike.
  sink.clear();
  out.AttachMemory(&sink);
  const int result = tr.Translate(in, out, options).result;
  // Closing is part of the timed call, so finishing the output is included in the cost.
  out.Close();
  return result;
}

// Keeps the same parameter order as TranslateLegacy, so that Listened can be given either
// function.
int TranslateNumbered(NumberedTranslator& tr, const std::string& text, std::string& sink,
                  const RunOptions& options = {}) {
  TextReader in;
  in.OpenBytes(text);
  TextWriter out;
  sink.clear();
  out.AttachMemory(&sink);
  const int result = tr.Translate(in, out, options).result;
  out.Close();
  return result;
}

// Peak heap of one file-based run, from a translator that starts empty (the
// in-memory input copy of the timed runs would distort it).
size_t LegacyFilePeak(const Input& input) {
  PeakHeapScope scope;
  {
    PreParser pre(SystemServices().files, SystemServices().paths);
    pre.Parse(input.path, OutputPath(input.label));
  }
  return scope.peak_above_base();
}

size_t NumberedFilePeak(const Input& input) {
  PeakHeapScope scope;
  {
    NumberedTranslator tr;
    RunNumberedFile(tr, input.path, OutputPath(input.label), SystemServices().files);
  }
  return scope.peak_above_base();
}

void LegacyTranslate(benchmark::State& state, const Input* input) {
  LegacyTranslator tr;
  std::string sink;
  if (TranslateLegacy(tr, input->text, sink) != kLegacyAccepted) {
    state.SkipWithError(("generated legacy input not accepted: " + tr.last_error()).c_str());
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(TranslateLegacy(tr, input->text, sink));
    benchmark::ClobberMemory();
  }
  SetByteCounters(state, input->text.size());
  SetHeapCounters(state, LegacyFilePeak(*input), input->text.size());
}

// Times the numbered translation of `input`, which must end with `expected`.
bool NumberedTimed(benchmark::State& state, const Input& input, int expected) {
  NumberedTranslator tr;
  std::string sink;
  // The expected result is a parameter because the failing input has to fail: a run that accepted
  // it would measure the wrong thing.
  if (TranslateNumbered(tr, input.text, sink) != expected) {
    state.SkipWithError("generated numbered input not translated as it should be");
    // Tells the caller to leave out the heap counters.
    return false;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(TranslateNumbered(tr, input.text, sink));
    benchmark::ClobberMemory();
  }
  SetByteCounters(state, input.text.size());
  return true;
}

void NumberedTranslate(benchmark::State& state, const Input* input) {
  if (NumberedTimed(state, *input, kNumberedAccepted))
    SetHeapCounters(state, NumberedFilePeak(*input), input->text.size());
}

// A numbered file whose last line holds a parse error: the fast engine
// decides it in the same pass.
void NumberedTranslateFailing(benchmark::State& state, const Input* input) {
  // No heap counters follow, so the return value is not needed; the report compares only the time
  // of this run.
  NumberedTimed(state, *input, kNumberedSyntaxError);
}

// The numbered translator's generated parser (the reference engine).
void NumberedParserTranslate(benchmark::State& state, const Input* input) {
  NumberedTranslator tr;
  RunOptions options;
  // The other benchmarks in memory leave engine at its default; this one selects the generated
  // parser for the comparison.
  options.engine = Engine::kParser;
  std::string sink;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TranslateNumbered(tr, input->text, sink, options));
    benchmark::ClobberMemory();
  }
  SetByteCounters(state, input->text.size());
}

// The legacy translator's generated parser (the reference engine).
void LegacyParserTranslate(benchmark::State& state, const Input* input) {
  LegacyTranslator tr;
  RunOptions options;
  options.engine = Engine::kParser;
  options.source_name = input->path;
  std::string sink;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TranslateLegacy(tr, input->text, sink, options));
    benchmark::ClobberMemory();
  }
  SetByteCounters(state, input->text.size());
}

// ---- listening: the token hooks and the explainers of `k4t check` --------
// (`k4t check` runs the fast engine with the explainer listening.)

// Counts tokens: the least a listener can do, so what it costs is the
// hooks' own (a call per token; a run without a listener pays a null test).
class TokenCounter : public TokenObserver {
 public:
  void OnToken(int, size_t, size_t) override { ++tokens_; }
  // Errors are not counted, so tokens() reflects OnToken calls alone.
  void OnError(std::string_view) override {}
  size_t tokens() const { return tokens_; }

 private:
  size_t tokens_ = 0;
};

// `Explain`: with an explainer listening, as check runs; else a counter.
template <class Translator, class Explainer, class Translate>
void Listened(benchmark::State& state, const Input& input, Translator& tr, Translate translate,
              bool explain) {
  std::string sink;
  // Lives outside the loop and therefore sums the tokens of all iterations.
  TokenCounter counter;
  for (auto _ : state) {
    // Built anew in each iteration, so its construction is timed. That also holds when only the
    // counter listens, so the counted figures include an idle explainer.
    Explainer explainer(tr);
    RunOptions options;
    // The cast gives both branches a common type; pointers to two unrelated derived classes would
    // not convert to each other.
    options.observer = explain ? static_cast<TokenObserver*>(&explainer) : &counter;
    options.source_name = input.path;
    const int result = translate(tr, input.text, sink, options);
    // Finish takes the result of the translation, so it can only come after it, and it belongs to
    // the timed work.
    if (explain) benchmark::DoNotOptimize(explainer.Finish(result));
    benchmark::ClobberMemory();
  }
  // Using the total keeps the compiler from dropping the counting.
  benchmark::DoNotOptimize(counter.tokens());
  SetByteCounters(state, input.text.size());
}

void LegacyListened(benchmark::State& state, const Input* input, bool explain) {
  LegacyTranslator tr;
  // Translator and explainer are named because the explainer type cannot be deduced. A function
  // passed this way loses its default argument, which is why Listened always hands over options.
  Listened<LegacyTranslator, LegacyExplainer>(state, *input, tr, TranslateLegacy, explain);
}
// Registration passes a benchmark nothing but its input, so each value of explain needs a function
// of its own.
void LegacyCounted(benchmark::State& state, const Input* input) { LegacyListened(state, input, false); }
void LegacyExplained(benchmark::State& state, const Input* input) { LegacyListened(state, input, true); }

void NumberedListened(benchmark::State& state, const Input* input, bool explain) {
  NumberedTranslator tr;
  Listened<NumberedTranslator, NumberedExplainer>(state, *input, tr, TranslateNumbered, explain);
}
void NumberedCounted(benchmark::State& state, const Input* input) { NumberedListened(state, input, false); }
void NumberedExplained(benchmark::State& state, const Input* input) { NumberedListened(state, input, true); }

// ---- the numbered scanner alone: a long run of blanks --------------------
// Every token of `input`, asked for as the fast engine asks.  Past the
// translator's size limits: the scanner reads a run of text whole however
// early the grammar gives up.
void NumberedScan(benchmark::State& state, const Input* input) {
  NumberedScanner scanner;
  SpanArena arena;
  size_t tokens = 0;
  for (auto _ : state) {
    TextReader in;
    in.OpenBytes(input->text);
    scanner.Restart(&in, arena);
    tokens = 0;
    while (scanner.NextRun(arena) != kTagEnd) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.counters["tokens"] = static_cast<double>(tokens);
  SetByteCounters(state, input->text.size());
}

// ---- the near-miss search of `k4t check` -------------------------------
// One line of many look-alikes that get no note: each is asked about by its
// first characters, not to the end of the line.

struct NearMissInput {
  std::string text;
  TagKind mode;
};

void NearMissSearch(benchmark::State& state, const NearMissInput* input) {
  size_t notes = 0;
  for (auto _ : state) {
    notes = FindNearMisses(input->text, input->mode, true, 11).size();
    benchmark::DoNotOptimize(notes);
  }
  state.counters["notes"] = static_cast<double>(notes);
  SetByteCounters(state, input->text.size());
}

// `unit` repeated to `size` characters, as one line.
std::string LineOf(const std::string& unit, size_t size) {
  std::string line;
  while (line.size() + unit.size() <= size) line += unit;
  return line + "\n";
}

// ---- files: read, translate, write --------------------------------------

void LegacyFile(benchmark::State& state, const Input* input) {
  PreParser pre(SystemServices().files, SystemServices().paths);
  const std::string output = OutputPath(input->label);
  for (auto _ : state) {
    const PreParseRun run = pre.Parse(input->path, output);
    if (!run.accepted) {
      state.SkipWithError(("legacy file run failed: " + pre.GetErrorMessage()).c_str());
      return;
    }
  }
  SetByteCounters(state, input->text.size());
}

void NumberedFile(benchmark::State& state, const Input* input) {
  NumberedTranslator tr;
  const std::string output = OutputPath(input->label);
  for (auto _ : state) {
    const NumberedFileRun run = RunNumberedFile(tr, input->path, output, SystemServices().files);
    if (!run.status) {
      state.SkipWithError(("numbered file run failed: " + run.status.message).c_str());
      return;
    }
  }
  SetByteCounters(state, input->text.size());
}

// The same bytes read and written through the text streams, nothing else.
void TextStreamCopy(benchmark::State& state, const Input* input) {
  // The added .copy gives legacy_29998.copy.out, so the copy does not overwrite the translator's
  // output for the same input.
  const std::string output = OutputPath(input->label + ".copy");
  for (auto _ : state) {
    // A new string in each iteration, so the memory for the whole text is part of the cost.
    std::string text;
    Status s = ReadTextFile(input->path, text);
    // Writing is tried only after a successful read, and the one check below then covers both
    // steps.
    if (s) s = WriteTextFile(output, text);
    if (!s) {
      state.SkipWithError(s.message.c_str());
      return;
    }
  }
  SetByteCounters(state, input->text.size());
}

// The floor of any translator in memory: the stored bytes (CR LF) decoded
// and encoded again with memchr, nothing else.
void MemchrCopy(benchmark::State& state, const Input* input) {
  std::string stored;
  TextWriter encode;
  // The stored form is made once, untimed, by the same writer that makes the files.
  encode.AttachMemory(&stored);
  encode.Write(input->text);
  encode.Close();
  // Sized for the worst case so that the loop allocates nothing: decoding only removes bytes, and
  // encoding at most doubles them, when every byte is a line feed.
  std::string text(stored.size(), '\0'), copy(2 * stored.size(), '\0');
  for (auto _ : state) {
    size_t n = 0;
    // Decoding copies the stretches between CRs: of "a\r\nb" first "a", then "\nb", which leaves n
    // at 3.
    for (const char *p = stored.data(), *end = p + stored.size(); p < end;) {
      const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
      const char* stop = cr ? cr : end;
      std::memcpy(&text[n], p, static_cast<size_t>(stop - p));
      n += static_cast<size_t>(stop - p);
      p = cr ? cr + 1 : end;  // the LF after it stays
    }
    size_t m = 0;
    // Only the first n bytes of text belong to this pass; the rest of the buffer is spare room.
    for (const char *p = text.data(), *end = p + n; p < end;) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      const char* stop = lf ? lf : end;
      std::memcpy(&copy[m], p, static_cast<size_t>(stop - p));
      m += static_cast<size_t>(stop - p);
      // The last stretch may have no line feed and must then not gain one.
      if (lf) {
        copy[m++] = '\r';
        copy[m++] = '\n';
      }
      p = lf ? lf + 1 : end;
    }
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  SetByteCounters(state, input->text.size());
}

// The same bytes through the text streams in memory.
void TextStreamMemoryCopy(benchmark::State& state, const Input* input) {
  std::string sink;
  for (auto _ : state) {
    TextReader in;
    in.OpenBytes(input->text);
    // Allocated in each iteration, while sink is reused, so the cost of growing the text is
    // included.
    std::string text;
    in.ReadAll(text);
    TextWriter out;
    sink.clear();
    out.AttachMemory(&sink);
    out.Write(text);
    out.Close();
    benchmark::DoNotOptimize(sink.data());
  }
  SetByteCounters(state, input->text.size());
}

}  // namespace

// The 3 MB numbered text with a stray end tag in place of its last line.
std::string WithErrorInLastLine(std::string text) {
  // The final line feed goes first, so that rfind finds the one before the last line: "a\nb\n" is
  // cut to "a\n". The text must not be empty. With a single line, npos + 1 wraps to 0 and the
  // whole text is replaced.
  text.pop_back();
  text.erase(text.rfind('\n') + 1);
  // Block A1 belongs to the first function and was closed there, so this end tag has nothing left
  // to close.
  return text + "/*~E:A1*/\n";
}

// Does not touch g_scratch and registers nothing, so it can be called on its own, as main does
// before it would start the benchmark library.
void WriteInputs(const std::string& directory) {
  const std::filesystem::path dir(directory);
  // Creates missing parents too; a directory that is already there is no error.
  std::filesystem::create_directories(dir);
  const struct {
    const char* name;
    std::string text;
  } files[] = {
      {"legacy_1000.k4t", LegacyContent(1000)},
      {"legacy_29998.k4t", LegacyContent(29998)},
      {"numbered_1000.k4t", NumberedContent(1000)},
      {"numbered_14999x200.k4t", NumberedContentLines(14999, 200)},
      {"numbered_14999x200_error_last.k4t", WithErrorInLastLine(NumberedContentLines(14999, 200))},
  };
  for (const auto& f : files) {
    if (Status s = WriteTextFile((dir / f.name).string(), f.text); !s) {
      std::fprintf(stderr, "cannot write %s: %s\n", f.name, s.message.c_str());
      std::exit(2);
    }
  }
}

// Generates the inputs, registers the benchmarks and names the ratios.
void RegisterTranslatorBenchmarks(RatioReport& report) {
  g_scratch = std::filesystem::temp_directory_path() / ("k4t-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(g_scratch);

  static const Input legacy_small = MakeInput("legacy_1000", LegacyContent(1000));
  static const Input legacy_max = MakeInput("legacy_29998", LegacyContent(29998));
  static const Input numbered_small = MakeInput("numbered_1000", NumberedContent(1000));
  static const Input numbered_max = MakeInput("numbered_29998", NumberedContent(29998));
  static const Input numbered_lines =
      MakeInput("numbered_14999x200", NumberedContentLines(14999, 200));
  static const Input numbered_failing =
      MakeInput("numbered_14999x200_error_last", WithErrorInLastLine(numbered_lines.text));

  // A '/' that begins no tag after 29,990 blanks (each blank is a token of
  // its own: a tag may begin at any of them) and after as many letters (one
  // run): the same size, so their times show whether the blanks are looked
  // at once each or again for every blank.
  static const Input legacy_blanks_slash = MakeInput("legacy_blanks_slash", std::string(29990, ' ') + "/x");
  static const Input legacy_letters_slash = MakeInput("legacy_letters_slash", std::string(29990, 'x') + "/x");
  static const Input legacy_blanks_slash_small =
      MakeInput("legacy_blanks_slash_small", std::string(7496, ' ') + "/x");
  // 16 MB in one line, read in many chunks: blanks (the text read ends in
  // them chunk after chunk) against letters.
  static const Input blanks_16m{"blanks_16m", std::string(16 << 20, ' ') + "/x\n", ""};
  static const Input letters_16m{"letters_16m", std::string(16 << 20, 'x') + "/x\n", ""};

  // Numbered tags on one line (each a tag: no note), and "/* ~" (a blank
  // before the '~': asked about without it) checked without numbered tags.
  static const NearMissInput tags_16k{LineOf("/*~A:1*/", 16 << 10), TagKind::kNumbered};
  static const NearMissInput tags_128k{LineOf("/*~A:1*/", 128 << 10), TagKind::kNumbered};
  static const NearMissInput blank_tilde_16k{LineOf("/* ~", 16 << 10), TagKind::kLegacy};
  static const NearMissInput blank_tilde_128k{LineOf("/* ~", 128 << 10), TagKind::kLegacy};

  const auto time = [](const char* name, auto fn, const Input& input) {
    benchmark::RegisterBenchmark(name, fn, &input)->Unit(benchmark::kMicrosecond)->UseRealTime();
  };
  time("legacy_translate/1000", LegacyTranslate, legacy_small);
  time("legacy_translate/29998", LegacyTranslate, legacy_max);
  time("numbered_translate/1000", NumberedTranslate, numbered_small);
  time("numbered_translate/29998", NumberedTranslate, numbered_max);
  time("numbered_translate/14999x200", NumberedTranslate, numbered_lines);
  time("numbered_translate_error_last/14999x200", NumberedTranslateFailing, numbered_failing);
  time("legacy_translate_parser/29998", LegacyParserTranslate, legacy_max);
  time("legacy_translate_counted/29998", LegacyCounted, legacy_max);
  time("legacy_translate_explained/29998", LegacyExplained, legacy_max);
  time("numbered_translate_parser/14999x200", NumberedParserTranslate, numbered_lines);
  time("numbered_translate_counted/14999x200", NumberedCounted, numbered_lines);
  time("numbered_translate_explained/14999x200", NumberedExplained, numbered_lines);
  time("legacy_translate_blanks_slash/29992", LegacyTranslate, legacy_blanks_slash);
  time("legacy_translate_letters_slash/29992", LegacyTranslate, legacy_letters_slash);
  time("legacy_translate_blanks_slash/7498", LegacyTranslate, legacy_blanks_slash_small);
  time("numbered_scan_blanks/16m", NumberedScan, blanks_16m);
  time("numbered_scan_letters/16m", NumberedScan, letters_16m);
  for (const auto& [name, input] : {std::pair{"near_miss_tags/16k", &tags_16k}, {"near_miss_tags/128k", &tags_128k},
                                     {"near_miss_blank_tilde/16k", &blank_tilde_16k},
                                     {"near_miss_blank_tilde/128k", &blank_tilde_128k}}) {
    benchmark::RegisterBenchmark(name, NearMissSearch, input)->Unit(benchmark::kMicrosecond)->UseRealTime();
  }
  time("legacy_file/29998", LegacyFile, legacy_max);
  time("text_stream_copy/legacy_29998", TextStreamCopy, legacy_max);
  time("numbered_file/14999x200", NumberedFile, numbered_lines);
  time("text_stream_copy/numbered_14999x200", TextStreamCopy, numbered_lines);
  time("memchr_copy/numbered_14999x200", MemchrCopy, numbered_lines);
  time("text_stream_memory_copy/numbered_14999x200", TextStreamMemoryCopy, numbered_lines);

  const std::string lines_label = "14,999 lines x 200 (" +
                                  std::to_string(numbered_lines.text.size()) + " chars)";
  report.NsPerByte("numbered: " + lines_label + " in process", "numbered_translate/14999x200",
                   {"memchr_copy/numbered_14999x200", "text_stream_memory_copy/numbered_14999x200"}, 1.5);
  report.PeakHeap("numbered: peak heap, " + lines_label, "numbered_translate/14999x200", 1.5,
                  4.0 * 1048576);
  report.PeakHeap("legacy: peak heap, 29,998 chars", "legacy_translate/29998", 1.5, 4.0 * 1048576);
  report.TimePerByte("legacy: time/byte 29,998 vs 1,000 chars", "legacy_translate/29998",
                     "legacy_translate/1000", 1.5);
  report.TimePerByte("numbered: time/byte 29,998 vs 1,000 chars", "numbered_translate/29998",
                     "numbered_translate/1000", 1.5);
  report.TimePerByte("numbered: time/byte " + lines_label + " vs 1,000 chars",
                     "numbered_translate/14999x200", "numbered_translate/1000", 1.5);
  report.Counter("legacy: peak heap per input byte, 1,000 chars", "legacy_translate/1000",
                 "peak_heap_per_byte");
  report.Counter("legacy: peak heap per input byte, 29,998 chars", "legacy_translate/29998",
                 "peak_heap_per_byte");
  report.Counter("numbered: peak heap per input byte, 1,000 chars", "numbered_translate/1000",
                 "peak_heap_per_byte");
  report.Counter("numbered: peak heap per input byte, 29,998 chars", "numbered_translate/29998",
                 "peak_heap_per_byte");
  report.Counter("numbered: peak heap per input byte, " + lines_label,
                 "numbered_translate/14999x200", "peak_heap_per_byte");
  // The fast engine decides an error in the same pass; check listens to it.
  report.TimeRatio("numbered: parse error in the last line vs accepted, " + lines_label,
                   "numbered_translate_error_last/14999x200", "numbered_translate/14999x200", 1.5);
  report.TimeRatio("numbered: fast engine vs generated parser, " + lines_label,
                   "numbered_translate/14999x200", "numbered_translate_parser/14999x200", 1.0);
  report.TimeRatio("legacy: fast engine vs generated parser, 29,998 chars", "legacy_translate/29998",
                   "legacy_translate_parser/29998", 1.0);
  report.TimeRatio("legacy: fast engine with a token listener vs without, 29,998 chars",
                   "legacy_translate_counted/29998", "legacy_translate/29998", 1.05);
  report.TimeRatio("numbered: fast engine with a token listener vs without, " + lines_label,
                   "numbered_translate_counted/14999x200", "numbered_translate/14999x200", 1.05);
  report.TimeRatio("legacy: check (explainer listening) vs translate, 29,998 chars",
                   "legacy_translate_explained/29998", "legacy_translate/29998", 1.5);
  report.TimeRatio("numbered: check (explainer listening) vs translate, " + lines_label,
                   "numbered_translate_explained/14999x200", "numbered_translate/14999x200", 1.5);
  // Blanks in front of a '/' are a token each where letters are one run: a
  // constant factor, the same at every size (time per byte: 1 when every
  // blank is looked at a fixed number of times).
  report.TimeRatio("legacy: 29,990 blanks then \"/x\" vs as many letters", "legacy_translate_blanks_slash/29992",
                   "legacy_translate_letters_slash/29992", 40.0);
  report.TimePerByte("legacy: time/byte 29,990 vs 7,496 blanks then \"/x\"", "legacy_translate_blanks_slash/29992",
                     "legacy_translate_blanks_slash/7498", 1.5);
  report.TimeRatio("numbered scanner: 16 MB of blanks then \"/x\" vs letters", "numbered_scan_blanks/16m",
                   "numbered_scan_letters/16m", 3.0);
  report.TimePerByte("near misses: time/byte, a line of 128 KiB vs 16 KiB of numbered tags", "near_miss_tags/128k",
                     "near_miss_tags/16k", 1.5);
  report.TimePerByte("near misses: time/byte, a line of 128 KiB vs 16 KiB of \"/* ~\"", "near_miss_blank_tilde/128k",
                     "near_miss_blank_tilde/16k", 1.5);
  report.TimeRatio("legacy: file translate vs text-stream copy, 29,998 chars", "legacy_file/29998",
                   "text_stream_copy/legacy_29998", 20.0);
  report.TimeRatio("numbered: file translate vs text-stream copy, " + lines_label,
                   "numbered_file/14999x200", "text_stream_copy/numbered_14999x200", 20.0);
}

void RemoveScratch() {
  // Passing an error code keeps remove_all from throwing, so a leftover file cannot spoil the end
  // of a finished run.
  std::error_code ignored;
  // The path is still empty if registration never took place, and there is then nothing to remove.
  if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ignored);
}

}  // namespace k4t::bench
