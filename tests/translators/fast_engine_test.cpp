// The fast engine against the generated parser: the same result, output,
// error text, diagnostics and events heard by a listener on every shared
// case of both translators (tests/cases/, tests/support/cases.h: among them
// inputs that take every path of the engine: runs of text split by
// reductions and by the error recovery, overflows inside runs, repairs right
// before and after runs), and the signs that the fast engine ran at all:
// runs of text reach the listener as few tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lr/lr_engine.h"
#include "io/scanner_input.h"
#include "io/text_stream.h"
#include "lr/token_observer.h"
#include "numbered/numbered_translator.h"
#include "diagnostics/legacy_explainer.h"
#include "diagnostics/numbered_explainer.h"
#include "diagnostics/report_format.h"
#include "legacy/legacy_translator.h"
#include "tests/support/cases.h"
#include "tests/support/test_files.h"

namespace k4t {
namespace {

struct Run {
  int result = -1;
  std::string output, error, report;
  Engine engine = Engine::kParser;
};

template <class Translator, class Explainer>
Run RunOn(Translator& translator, const std::string& bytes, Engine engine, bool listen) {
  TextReader in;
  in.OpenBytes(bytes);
  Run run;
  TextWriter out;
  out.AttachMemory(&run.output);
  Explainer explainer(translator);
  RunOptions options;
  options.engine = engine;
  options.observer = listen ? &explainer : nullptr;
  options.source_name = "in.k4t";
  const TranslateOutcome outcome = translator.Translate(in, out, options);
  out.Close();
  run.result = outcome.result;
  run.error = outcome.error;
  run.engine = outcome.engine;
  if (listen) run.report = FormatText("in.k4t", explainer.Finish(outcome.result));
  return run;
}

// What a listener hears of a run, in order: the tokens read (a run of text
// tokens as one, as the fast engine reads it), the errors, the structures
// closed, the entries popped (runs of entries as one, as the engine pops
// them) and the run's end.
class EventLog : public TokenObserver {
 public:
  void OnToken(int code, size_t start, size_t end) override {
    if (pending_ == kToken && token_code_ == code && token_end_ == start) {
      token_end_ = end;
      return;
    }
    Flush();
    pending_ = kToken;
    token_code_ = code;
    token_start_ = start;
    token_end_ = end;
  }
  void OnError(std::string_view message) override {
    Flush();
    log_ += "error " + std::string(message) + "\n";
  }
  void OnClosed(int opener, size_t at, size_t closer) override {
    Flush();
    log_ += "closed " + std::to_string(opener) + " " + std::to_string(at) + " " + std::to_string(closer) + "\n";
  }
  void OnPop(int code, std::string_view symbol, size_t start, size_t count) override {
    if (pending_ == kPop && pop_code_ == code && pop_symbol_ == symbol && start + count == pop_start_) {
      pop_count_ += count;
    } else {
      Flush();
      pending_ = kPop;
      pop_code_ = code;
      pop_symbol_ = std::string(symbol);
      pop_count_ = count;
    }
    pop_start_ = start;
  }
  void OnRunEnd(int result, bool ended_at_ctrl_z) override {
    Flush();
    log_ += "end " + std::to_string(result) + (ended_at_ctrl_z ? " at a Ctrl-Z" : "") + "\n";
  }
  std::string Take() {
    Flush();
    return log_;
  }

 private:
  void Flush() {
    if (pending_ == kToken) {
      log_ += "token " + std::to_string(token_code_) + " " + std::to_string(token_start_) + "-" +
              std::to_string(token_end_) + "\n";
    } else if (pending_ == kPop) {
      log_ += "pop " + pop_symbol_ + " " + std::to_string(pop_code_) + " " + std::to_string(pop_start_) + " x" +
              std::to_string(pop_count_) + "\n";
    }
    pending_ = kNothing;
  }
  enum { kNothing, kToken, kPop } pending_ = kNothing;
  std::string log_;
  int token_code_ = 0;
  size_t token_start_ = 0, token_end_ = 0;
  int pop_code_ = 0;
  std::string pop_symbol_;
  size_t pop_start_ = 0, pop_count_ = 0;
};

// One run of `translator` on `bytes` for `listener` alone.
template <class Translator>
void ListenTo(Translator& translator, const std::string& bytes, Engine engine, TokenObserver& listener) {
  TextReader in;
  in.OpenBytes(bytes);
  std::string sink;
  TextWriter out;
  out.AttachMemory(&sink);
  RunOptions options;
  options.engine = engine;
  options.observer = &listener;
  translator.Translate(in, out, options);
  out.Close();
}

template <class Translator>
std::string Events(Translator& translator, const std::string& bytes, Engine engine) {
  EventLog log;
  ListenTo(translator, bytes, engine, log);
  return log.Take();
}

// Where two logs part: empty when they are the same, else the first line
// that differs in each (the logs of the inputs at the stack limits run to
// thousands of lines).
std::string Parting(const std::string& parser, const std::string& fast) {
  if (parser == fast) return "";
  size_t at = 0, line = 1;
  for (; at < parser.size() && at < fast.size() && parser[at] == fast[at]; ++at)
    if (parser[at] == '\n') ++line;
  const size_t begin = parser.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t from = begin == std::string::npos || at == 0 ? 0 : begin + 1;
  const auto rest = [from](const std::string& log) {
    return from >= log.size() ? std::string("(the end)") : log.substr(from, log.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ": parser \"" + rest(parser) + "\", fast engine \"" + rest(fast) + "\"";
}

// Both engines, with and without a listener, must agree on everything.
template <class Translator, class Explainer>
void ExpectEnginesAgree(const std::string& name, const std::string& bytes) {
  SCOPED_TRACE(name);
  Translator translator;
  const Run parser = RunOn<Translator, Explainer>(translator, bytes, Engine::kParser, true);
  const Run fast = RunOn<Translator, Explainer>(translator, bytes, Engine::kFast, true);
  const Run plain = RunOn<Translator, Explainer>(translator, bytes, Engine::kFast, false);
  EXPECT_EQ(Engine::kFast, fast.engine);
  EXPECT_EQ(Engine::kFast, plain.engine);
  EXPECT_EQ(Engine::kParser, parser.engine);
  EXPECT_EQ(parser.result, fast.result);
  EXPECT_TRUE(parser.output == fast.output) << "outputs differ";
  EXPECT_EQ(parser.error, fast.error);
  EXPECT_EQ(parser.report, fast.report);
  EXPECT_EQ(fast.result, plain.result);
  EXPECT_TRUE(fast.output == plain.output) << "a listener changed the output";
  EXPECT_EQ(fast.error, plain.error);
  // What the diagnostics hear of the run is the same from both.
  EXPECT_EQ("", Parting(Events(translator, bytes, Engine::kParser), Events(translator, bytes, Engine::kFast)));
}

std::string Repeat(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Tables of a grammar of two states that the engine must refuse: every
// state reduces without a lookahead, so nothing loops on the text token;
// `kLength`, `kTextSymbol` and `kKind` break the other assumptions.
template <int kLength, int kTextSymbol, int kKind = kLrOtherAction>
struct RefusedGrammar {
  using Value = int;
  static constexpr int kFinal = 1, kLast = 0, kTokens = 4, kStates = 2, kRules = 1, kMaxDepth = 10;
  static constexpr int kErrorSymbol = 1, kEofSymbol = 0, kTextToken = 258;
  static constexpr bool PactIsDefault(int n) { return n == -100; }
  static constexpr bool TableIsError(int) { return false; }
  static constexpr int Pact(int) { return -100; }
  static constexpr int Defact(int) { return 1; }
  static constexpr int Table(int) { return 0; }
  static constexpr int Check(int) { return -1; }
  static constexpr int Pgoto(int) { return 0; }
  static constexpr int Defgoto(int) { return 1; }
  static constexpr int Lhs(int) { return 4; }
  static constexpr int Length(int) { return kLength; }
  static constexpr int RhsSymbol(int, int) { return 3; }
  static constexpr int Symbol(int) { return kTextSymbol; }
  static constexpr int Accessing(int) { return 3; }
  static constexpr int ActionKind(int) { return kKind; }
};

TEST(FastEngine, TablesFitTheEngine) {
  EXPECT_EQ("", CheckTagEngineTables());
  EXPECT_EQ("", CheckLegacyEngineTables());
  EXPECT_EQ("the automaton never loops on the text token", (CheckLrTables<RefusedGrammar<1, 3>>()));
  EXPECT_EQ("a rule is longer than the engine's right-hand side", (CheckLrTables<RefusedGrammar<9, 3>>()));
  EXPECT_EQ("the text token is no symbol of the grammar", (CheckLrTables<RefusedGrammar<1, 2>>()));
  EXPECT_EQ("a rule that copies its value has no one symbol",
            (CheckLrTables<RefusedGrammar<2, 3, kLrCopiesFirst>>()));
}

// Tables of rule 1 where the engine folds it: kLoop, state 0 loops on the
// text token (symbol 3) by rule 1 (x: text), which the state it shifts to
// reduces by default; otherwise state 1 shifts the text token into itself
// and rule 1 (x: text x) is a list whose first value may be that segment.
template <bool kLoop, int kKind>
struct FoldingGrammar {
  using Value = int;
  static constexpr int kFinal = 1, kLast = 3, kTokens = 4, kStates = 2, kRules = 1, kMaxDepth = 10;
  static constexpr int kErrorSymbol = 1, kEofSymbol = 0, kTextToken = 258;
  static constexpr bool PactIsDefault(int n) { return n == -100; }
  static constexpr bool TableIsError(int) { return false; }
  static constexpr int Pact(int state) { return kLoop && state == 1 ? -100 : 0; }
  static constexpr int Defact(int) { return kLoop ? 1 : 0; }
  static constexpr int Table(int) { return 1; }
  static constexpr int Check(int i) { return i == 3 ? 3 : -1; }
  static constexpr int Pgoto(int) { return 0; }
  static constexpr int Defgoto(int) { return kLoop ? 0 : 1; }
  static constexpr int Lhs(int) { return 4; }
  static constexpr int Length(int) { return kLoop ? 1 : 2; }
  static constexpr int RhsSymbol(int, int position) { return position == 0 ? 3 : 4; }
  static constexpr int Symbol(int) { return 3; }
  static constexpr int Accessing(int) { return 3; }
  static constexpr int ActionKind(int) { return kKind; }
};

// A lexer that must not be asked: a run on tables that do not fit reads
// nothing.
struct UntouchedLexer {
  int Lex(size_t, size_t*, size_t*, int*) {
    ADD_FAILURE() << "the engine read a token";
    return 0;
  }
  int Chars(size_t, size_t) { return 0; }
  void Observe(int, size_t, size_t) {}
  bool Observing() const { return false; }
  void Popped(int, size_t, size_t) {}
};

TEST(FastEngine, ARuleItFoldsMustBePlainConcatenation) {
  static_assert(FoldOf<FoldingGrammar<true, kLrCopiesFirst>>(1) == LrFold::kLoopRule);
  static_assert(FoldOf<FoldingGrammar<false, kLrJoinsInOrder>>(1) == LrFold::kListRule);
  const std::string refused = "a rule that the engine folds over a run is not plain concatenation";
  EXPECT_EQ("", (CheckLrTables<FoldingGrammar<true, kLrCopiesFirst>>()));
  EXPECT_EQ(refused, (CheckLrTables<FoldingGrammar<true, kLrOtherAction>>()));
  EXPECT_EQ(refused, (CheckLrTables<FoldingGrammar<true, kLrJoinsInOrder>>()));
  EXPECT_EQ("", (CheckLrTables<FoldingGrammar<false, kLrJoinsInOrder>>()));
  EXPECT_EQ(refused, (CheckLrTables<FoldingGrammar<false, kLrOtherAction>>()));
  // At run time such tables are a result, not a crash.
  LrStack<int> stack;
  UntouchedLexer lexer;
  int param = 0;
  EXPECT_EQ(kLrTablesDoNotFit, (RunLrEngine<FoldingGrammar<false, kLrOtherAction>>(stack, lexer, param)));
}

// Every shared case (tests/support/cases.h) as it is; the short ones (the
// files, not the inputs at the stack limits) also with CR LF line ends, as
// the translation tables store them, and read from a first chunk of seven
// bytes (the later ones grow from it), whose ends split runs and tags.
template <class Translator, class Explainer>
void ExpectEnginesAgreeOnEveryCase(testing::CaseKind kind) {
  for (const testing::Case& c : testing::Cases(kind)) {
    ExpectEnginesAgree<Translator, Explainer>(c.name, c.bytes);
    if (c.bytes.size() > 4096) continue;
    if (c.bytes.find('\r') == std::string::npos)
      ExpectEnginesAgree<Translator, Explainer>(c.name + ", CR LF", testing::Crlf(c.bytes));
    SetScannerFirstChunk(7);
    ExpectEnginesAgree<Translator, Explainer>(c.name + ", first chunk 7", c.bytes);
    SetScannerFirstChunk(0);
  }
}

TEST(FastEngine, LegacyAgreesWithTheParser) {
  ExpectEnginesAgreeOnEveryCase<LegacyTranslator, LegacyExplainer>(testing::CaseKind::kLegacy);
}

TEST(FastEngine, NumberedAgreesWithTheParser) {
  ExpectEnginesAgreeOnEveryCase<NumberedTranslator, NumberedExplainer>(testing::CaseKind::kNumbered);
}

// Counts what reaches a listener.
class TokenCount : public TokenObserver {
 public:
  void OnToken(int, size_t, size_t) override { ++tokens; }
  void OnError(std::string_view) override { ++errors; }
  size_t tokens = 0, errors = 0;
};

template <class Translator>
TokenCount Count(const std::string& bytes, Engine engine) {
  Translator translator;
  TokenCount count;
  ListenTo(translator, bytes, engine, count);
  return count;
}

TEST(FastEngine, RunsOfTextAreFewTokensAndAnErrorNeedsNoSecondPass) {
  // 1,000 lines of 100 characters: the parser reads 101,001 tokens, the fast
  // engine a first character, the rest of its run (a run may also end where
  // a chunk of the input does) and a line feed per line, and when the last
  // line holds an error, its tag in place of the end: nothing is read twice.
  const std::string lines = Repeat(std::string(100, 'a') + "\n", 1000);
  EXPECT_EQ(101001u, Count<NumberedTranslator>(lines, Engine::kParser).tokens);
  const TokenCount accepted = Count<NumberedTranslator>(lines, Engine::kFast);
  EXPECT_GE(accepted.tokens, 3001u);
  EXPECT_LT(accepted.tokens, 3100u);
  const TokenCount failed = Count<NumberedTranslator>(lines + "/*~E:A1*/\n", Engine::kFast);
  EXPECT_LE(failed.tokens, accepted.tokens);
  EXPECT_EQ(1u, failed.errors);

  // Legacy runs go on across line feeds: 200 lines are a few tokens.
  const std::string legacy_lines = Repeat(std::string(100, 'a') + "\n", 200);
  EXPECT_EQ(20201u, Count<LegacyTranslator>(legacy_lines, Engine::kParser).tokens);
  const TokenCount legacy = Count<LegacyTranslator>(legacy_lines, Engine::kFast);
  EXPECT_LT(legacy.tokens, 10u);
  const TokenCount legacy_failed = Count<LegacyTranslator>(legacy_lines + "/*~E*/\n", Engine::kFast);
  EXPECT_LE(legacy_failed.tokens, legacy.tokens);
  EXPECT_EQ(1u, legacy_failed.errors);
}

}  // namespace
}  // namespace k4t
