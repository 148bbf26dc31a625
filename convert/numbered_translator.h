// The numbered-tag translator: scanner, grammar and the stream slots they
// share.  One object is one independent translator; the process-wide one
// (ProcessNumberedTranslator) is what the named operations below work on.
#pragma once

#include <cstdio>
#include <string>

#include "common/span_text.h"
#include "common/status.h"
#include "common/text_stream.h"
#include "convert/tag_scanner.h"

namespace k4t {

enum TagToken : int {
  kTagEnd = 0,
  TAG_COMMENT = 258,
  TEXT_CHAR = 260,
  TEXT_NEWLINE = 261,
  TAG_BEGIN = 262,
  TAG_END = 263,
  TAG_BEGIN_COMMENTED = 264,
};

// Results of ParseNumberedTags.
enum NumberedResult : int {
  kNumberedAccepted = 0,
  kNumberedSyntaxError = 1,
  kNumberedStackOverflow = 2,
  kNumberedInputError = 3,  // read error or exhausted memory; the run failed
};

// How a translator parses: the fast path with the parser for the cases it
// hands back, or the parser alone (the reference the fast path is checked
// against).
enum class Engine { kFast, kParser };

class NumberedTranslator {
 public:
  Engine engine = Engine::kFast;
  // The tag input and output stream slots, set by the caller around a run.
  TextReader* input = nullptr;
  TextWriter* output = nullptr;
  // Where the "Fehler: %s" print goes (standard output by default).
  std::FILE* error_print = stdout;

  int NextToken();                          // NextTagToken
  void RestartScanner(TextReader* stream);  // RestartTagScanner
  int Parse();                              // ParseNumberedTags: 0, 1, 2 (3 on input failure)
  // One whole run: binds both stream slots, parses, clears the slots again.
  // The streams stay open.
  int Translate(TextReader& in, TextWriter& out);

  std::string TokenValue() const;  // the token value slot, as text
  void ReleaseMemory();  // as LegacyTranslator::ReleaseMemory

  // Why the scanner could not take in its input (read error, memory) in the
  // last run; ok otherwise.  A Parse that returned kNumberedInputError says why here.
  const Status& input_status() const { return input_status_; }

  // Used by the grammar: its token source (InputFailure and std::bad_alloc
  // pass through to Parse), its texts, the start rule's writes and the error print.
  int NextParserToken(SpanText* value);
  SpanArena& arena() { return arena_; }
  void WriteTranslation(SpanText text);
  void PrintError(const char* message);

 private:
  void SetUpScannerIfNeeded();
  int RunEngine();  // the parse proper; InputFailure and std::bad_alloc pass

  TagScanner scanner_;
  SpanArena arena_;
  Status input_status_;
};

NumberedTranslator& ProcessNumberedTranslator();
int NextTagToken();
void RestartTagScanner(TextReader* stream);
int ParseNumberedTags();

}  // namespace k4t
