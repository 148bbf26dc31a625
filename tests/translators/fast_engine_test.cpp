// The fast engine against the generated parser: the same result, output,
// error text and diagnostics on inputs that take every path of the engine
// (runs of text split by reductions and by the error recovery, overflows
// inside runs, repairs right before and after runs), and the signs that the
// fast engine ran at all: runs of text reach the listener as few tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lr/lr_engine.h"
#include "io/text_stream.h"
#include "lr/token_observer.h"
#include "numbered/numbered_translator.h"
#include "diagnostics/legacy_explainer.h"
#include "diagnostics/numbered_explainer.h"
#include "diagnostics/report_format.h"
#include "legacy/legacy_translator.h"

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

// What a listener hears of the parser's stack: the structures closed and
// the entries popped (runs of entries as one, as the engine pops them).
class StackLog : public TokenObserver {
 public:
  void OnToken(int, size_t, size_t) override {}
  void OnError(std::string_view) override {}
  void OnClosed(int opener, size_t at, size_t closer) override {
    log += "closed " + std::to_string(opener) + " " + std::to_string(at) + " " + std::to_string(closer) + "\n";
    last_pop_.clear();
  }
  void OnPop(int code, std::string_view symbol, size_t start, size_t count) override {
    if (!last_pop_.empty() && last_code_ == code && last_pop_ == symbol && start + count == last_start_) {
      last_count_ += count;
    } else {
      Flush();
      last_code_ = code;
      last_pop_ = std::string(symbol);
      last_count_ = count;
    }
    last_start_ = start;
  }
  std::string Take() {
    Flush();
    return log;
  }

 private:
  void Flush() {
    if (last_pop_.empty()) return;
    log += "pop " + last_pop_ + " " + std::to_string(last_code_) + " " + std::to_string(last_start_) + " x" +
           std::to_string(last_count_) + "\n";
    last_pop_.clear();
  }
  std::string log;
  std::string last_pop_;
  int last_code_ = 0;
  size_t last_start_ = 0, last_count_ = 0;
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
std::string StackEvents(Translator& translator, const std::string& bytes, Engine engine) {
  StackLog log;
  ListenTo(translator, bytes, engine, log);
  return log.Take();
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
  // What the diagnostics read of the stack is the same from both.
  EXPECT_EQ(StackEvents(translator, bytes, Engine::kParser), StackEvents(translator, bytes, Engine::kFast));
}

std::string Repeat(const std::string& unit, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

std::string Chars(size_t n) { return std::string(n, 'x'); }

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

TEST(FastEngine, LegacyAgreesWithTheParser) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"text", "int a = 1;\n"},
      {"blocks and captions", "/*~A*/\n/*~+:c*/\nab cd\n/*~E*/\n/*~I*/\nx /*~O*/ y\n/*~E*/\n"},
      {"k comment then text run", "/*~K*/\n/*~+:k*/\nabc def\n"},
      {"k comment without lines before a run", "/*~K*/\nabc def\n"},
      {"comment ended by a tag, text after", "/* abc def\n/*~E*/\nxyz\n"},
      {"comment repaired at a block end", "/*~A*/\nab /* cd ef\n/*~E*/\ngh ij\n"},
      {"repair then a stray end", "ab /* cd\n/*~E*/\n/*~E*/\nef\n"},
      {"repair discards a run's characters", "/* a\n/*~O*/abc /*~O*/def\n"},
      {"comment open at the end", "/* open\nabc def"},
      {"nested comments open at the end", "/* a /* b\ncd"},
      {"stray close between runs", "abc */ def\n"},
      {"comment line out of place", "abc\n/*~+:c*/\ndef\n"},
      {"empty block", "/*~A*/\n/*~E*/\n"},
      {"nothing", ""},
      {"overflow in a run", Chars(29999)},
      {"run at the limit", Chars(29998)},
      {"overflow in a run inside a comment", "/*" + Chars(29998) + "*/"},
      {"overflow in a run after a repair", "/* a\n/*~E*/\n" + Chars(29990)},
      {"overflow of nested blocks", Repeat("/*~F*/\n", 29997) + "x" + Repeat("/*~E*/\n", 29997)},
      {"runs across mixed elements", Repeat("/*~I*/\nc/*~E*/\nab", 9999) + "xy"},
      {"caption lines at the limit", "/*~A*/\n" + Repeat("/*~+:c*/\n", 29998) + "x/*~E*/\n"},
      {"error after a long run", Chars(20000) + "/*~E*/" + Chars(20000)},
  };
  for (const auto& c : cases) ExpectEnginesAgree<LegacyTranslator, LegacyExplainer>(c.name, c.input);
}

TEST(FastEngine, NumberedAgreesWithTheParser) {
  const struct {
    const char* name;
    std::string input;
  } cases[] = {
      {"text", "int a = 1;\n"},
      {"blocks", "/*~A:1*/\nab cd\n/*~A:2*/\nx~y\n/*~E:A2*/\n/*~E:A1*/\n"},
      {"commented begin tag", "/*~A:3*/ /* caption */\nab\n/*~E:A3*/\n"},
      {"end tag of another number", "/*~A:1*/\nab\n/*~E:A9*/\n"},
      {"end tag with no block", "ab cd\n/*~E:A1*/\nef\n"},
      {"block never closed", "/*~A:1*/\nab cd"},
      {"empty block", "/*~A:1*/\n/*~E:A1*/\n"},
      {"nothing", ""},
      {"no line feed at the end", "abc /* d"},
      {"overflow in a run", Chars(29999)},
      {"run at the limit", Chars(29998)},
      {"overflow in a run of a block", "/*~A:1*/\n" + Chars(29997)},
      {"overflow of lines", Repeat("x\n", 15000)},
      {"overflow of blocks", Repeat("/*~A:1*/\n", 14999) + "x"},
      {"error after a long run", Chars(20000) + "\n/*~E:A1*/" + Chars(9000)},
  };
  for (const auto& c : cases)
    ExpectEnginesAgree<NumberedTranslator, NumberedExplainer>(c.name, c.input);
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
