// libFuzzer target: arbitrary bytes through both translators with an
// explainer listening, as `k4t check` runs them.  Listening changes nothing
// that the run makes, and the explainer says the same whether it listens to
// the fast engine (runs of text as few tokens) or to the generated parser.  The translator's result decides; the explanation must
// agree with it: no error for an accepted file, exactly one error, last, for
// a failed one, every place inside the text, and never the catch-all message
// (the explainer always knows why).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/scanner_input.h"
#include "io/text_stream.h"
#include "numbered/numbered_translator.h"
#include "diagnostics/legacy_explainer.h"
#include "diagnostics/numbered_explainer.h"
#include "diagnostics/report_format.h"
#include "fuzz/engine_diff.h"
#include "legacy/legacy_translator.h"

namespace {

void Fail(const char* kind, const char* problem, int result, const std::vector<k4t::Diagnostic>& diagnostics) {
  std::fprintf(stderr, "%s explainer: %s (result %d)\n", kind, problem, result);
  for (const k4t::Diagnostic& d : diagnostics)
    std::fprintf(stderr, "  %zu:%zu: %s\n", d.place.line, d.place.column, d.message.c_str());
  std::abort();
}

bool PlaceFits(const k4t::Place& place) {
  return place.line >= 1 && place.column >= 1 && place.column <= place.source_line.size() + 1;
}

void CheckExplanation(const char* kind, int result, const std::vector<k4t::Diagnostic>& diagnostics) {
  size_t errors = 0;
  for (const k4t::Diagnostic& d : diagnostics) {
    if (d.severity() == k4t::Severity::kError) ++errors;
    if (!PlaceFits(d.place)) Fail(kind, "place outside the text", result, diagnostics);
    for (const k4t::Note& n : d.notes)
      if (!PlaceFits(n.place)) Fail(kind, "note outside the text", result, diagnostics);
    if (d.id == k4t::DiagnosticId::kDoesNotFit) Fail(kind, "the explainer did not know why", result, diagnostics);
  }
  if (result == 0 && errors != 0) Fail(kind, "an error for an accepted file", result, diagnostics);
  if (result != 0 && (errors != 1 || diagnostics.back().severity() != k4t::Severity::kError))
    Fail(kind, "a failed file without exactly one error at the end", result, diagnostics);
}

template <class Translator, class Explainer>
std::vector<k4t::Diagnostic> Listen(const char* kind, Translator& tr, const std::string& bytes,
                                    k4t::Engine engine, k4t::fuzz::EngineOutcome* listened) {
  k4t::TextReader in;
  in.OpenBytes(bytes);
  *listened = {0, {}, {}};
  k4t::TextWriter out;
  out.AttachMemory(&listened->output);
  Explainer explainer(tr);
  const k4t::RunOptions options = k4t::fuzz::Options(engine, &explainer);
  k4t::TranslateOutcome run = tr.Translate(in, out, options);
  k4t::fuzz::ExpectEngine(run, options);
  out.Close();
  listened->result = run.result;
  listened->error = std::move(run.error);
  std::vector<k4t::Diagnostic> diagnostics = explainer.Finish(listened->result);
  CheckExplanation(kind, listened->result, diagnostics);
  return diagnostics;
}

template <class Translator, class Explainer>
void Explain(const char* kind, Translator& tr, const std::string& bytes) {
  const k4t::fuzz::EngineOutcome plain =
      k4t::fuzz::RunInMemory(tr, bytes, k4t::fuzz::Options(k4t::Engine::kFast));
  k4t::fuzz::EngineOutcome fast, parser;
  const std::vector<k4t::Diagnostic> from_fast =
      Listen<Translator, Explainer>(kind, tr, bytes, k4t::Engine::kFast, &fast);
  k4t::fuzz::CompareEngines(kind, bytes, plain, fast);
  const std::string fast_report = k4t::FormatText("fuzz.k4t", from_fast);
  const std::vector<k4t::Diagnostic> from_parser =
      Listen<Translator, Explainer>(kind, tr, bytes, k4t::Engine::kParser, &parser);
  k4t::fuzz::CompareEngines(kind, bytes, fast, parser);
  const std::string parser_report = k4t::FormatText("fuzz.k4t", from_parser);
  if (fast_report != parser_report) {
    std::fprintf(stderr, "%s explainer: the engines' token feeds explain differently\n  fast:\n", kind);
    std::fwrite(fast_report.data(), 1, fast_report.size(), stderr);
    std::fprintf(stderr, "  parser:\n");
    std::fwrite(parser_report.data(), 1, parser_report.size(), stderr);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static k4t::LegacyTranslator legacy;
  static k4t::NumberedTranslator numbered;
  // Small chunks put tags and error places across chunk ends (the size
  // from the last byte).
  k4t::SetScannerFirstChunk(size > 0 ? 1 + data[size - 1] % 64 : 0);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Explain<k4t::LegacyTranslator, k4t::LegacyExplainer>("legacy", legacy, bytes);
  Explain<k4t::NumberedTranslator, k4t::NumberedExplainer>("numbered", numbered, bytes);
  return 0;
}
