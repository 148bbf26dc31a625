// The translators' fast engine: an LR parser that takes the generated
// parser's own steps over its own tables (yypact, yydefact, yytable,
// yycheck, yypgoto, yydefgoto, yyr1, yyr2) with the grammar's own actions,
// both handed over by the grammar's skeleton (common/lr_skeleton.c), so the
// grammar stays the one statement of its language.  Results, error reports
// (syntax errors, the error rule's recovery, "memory exhausted" at the same
// token) and the stack limit are those of yacc.c, step for step.
//
// One step more: the scanner hands a run of text characters over as one
// token.  Each character is one token of the grammar, and the engine feeds
// them one at a time, except where the automaton loops on the text token --
// a state that shifts it into itself, or into a state that reduces it by a
// rule of one symbol straight back to where it came from.  There each
// character adds exactly one stack entry, so the rest of the run is pushed
// as one segment of entries with its depth counted exactly (a run of L
// characters peaks at depth + L, the character that fills the stack is the
// one the parser stops at).  A reduction takes single entries off a segment
// where it needs them, and the right-recursive list rule that would reduce a
// segment entry by entry runs its action once over the whole segment.
//
// That last step rests on one property of the values: they are texts, and
// every action builds its text by concatenation, so an action run over a
// segment's text as one gives the text its run over each entry would.  The
// differential fuzz targets hold the engine to the generated parser.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace k4t {

// One entry of the engine's stack, or a segment of entries of one state
// that each hold one character of a run.
template <class Value>
struct LrEntry {
  int state;
  // kValue: one entry holding `value`.  kRawRun: `count` entries, each
  // holding its character.  A rule number: `count` entries, each holding
  // that rule's action run over its character.
  int run;
  long count;
  size_t run_start;  // the first character's offset in the scanner's text
  Value value;
};

inline constexpr int kLrValue = -1;
inline constexpr int kLrRawRun = 0;

// What the engine assumes of a grammar's tables, checked before its first
// run: every rule fits the engine's right-hand side, the text token is a
// symbol of the grammar, and somewhere the automaton loops on it (without
// such a loop every character would be a step of its own).  Empty when the
// tables fit, otherwise why not.
template <class Grammar, class Lexer>
std::string CheckLrTables();

// One run over the lexer's tokens: 0 accepted, 1 syntax error, 2 stack
// exhausted, as yyparse returns them.  `stack` is kept by the caller so that
// its memory serves run after run.  Exceptions of the lexer and the actions
// pass through.
//
// Lexer:
//   static constexpr int kTextToken;   the token whose runs the scanner merges
//   int Lex(size_t most, size_t* start, size_t* end, Value* value);
//       the next token code (0 at the end), its place in the scanner's text
//       and its value; a text token's place holds its characters (at most
//       `most`, at least one), its value their text
//   Value Chars(size_t start, size_t length);   the text of characters
//   void Observe(int code, size_t start, size_t end);   a token the grammar
//       reads (a text token: one character, or several that are shifted
//       one after the other)
template <class Grammar, class Lexer, class Param>
int RunLrEngine(std::vector<LrEntry<typename Grammar::Value>>& stack, Lexer& lexer, Param& param);

// ---------------------------------------------------------------------------

namespace lr_detail {

inline constexpr int kMaxRhs = 8;     // symbols on a rule's right-hand side
inline constexpr int kNoLoop = -2;    // the automaton does not loop on text here
inline constexpr int kEmpty = -2;     // no lookahead (yacc.c's YYEMPTY)

template <class G>
int Goto(int state, int rule) {
  const int nonterminal = G::Lhs(rule) - G::kTokens;
  const int i = G::Pgoto(nonterminal) + state;
  return 0 <= i && i <= G::kLast && G::Check(i) == state ? G::Table(i) : G::Defgoto(nonterminal);
}

// How the automaton takes the text token in each state: kNoLoop, kLrRawRun
// (it shifts it into the same state), or the rule of one symbol that
// reduces it straight back into the same state.
template <class G, class Lexer>
const std::vector<int>& TextLoops() {
  static const std::vector<int> loops = [] {
    std::vector<int> out(G::kStates, kNoLoop);
    const int text = G::Symbol(Lexer::kTextToken);
    for (int state = 0; state < G::kStates; ++state) {
      const int n = G::Pact(state);
      if (G::PactIsDefault(n)) continue;  // reduces without a lookahead
      const int i = n + text;
      if (i < 0 || i > G::kLast || G::Check(i) != text) continue;
      const int target = G::Table(i);
      if (target <= 0) continue;
      if (target == state) {
        out[state] = kLrRawRun;
        continue;
      }
      const int rule = G::Defact(target);
      if (G::PactIsDefault(G::Pact(target)) && rule != 0 && G::Length(rule) == 1 &&
          Goto<G>(state, rule) == state) {
        out[state] = rule;
      }
    }
    return out;
  }();
  return loops;
}

template <class G, class Lexer, class Param>
class Engine {
  using Value = typename G::Value;
  using Entry = LrEntry<Value>;

 public:
  Engine(std::vector<Entry>& stack, Lexer& lexer, Param& param)
      : stack_(stack), lexer_(lexer), param_(param), loops_(TextLoops<G, Lexer>()) {}

  int Run() {
    stack_.clear();
    int state = 0;
    Push({state, kLrValue, 1, 0, Value{}});
    for (;;) {
      // yysetstate: a push that fills the stack's last entry exhausts it.
      if (depth_ >= G::kMaxDepth) {
        G::Error(param_, "memory exhausted");
        return 2;
      }
      if (state == G::kFinal) return 0;
      if (la_ == kEmpty && run_next_ < run_end_ && loops_[state] != kNoLoop) {
        PushRestOfRun(state);
        continue;
      }
      // yybackup: the action for the state and the lookahead.
      int rule;
      int n = G::Pact(state);
      if (G::PactIsDefault(n)) {
        rule = G::Defact(state);
      } else {
        if (la_ == kEmpty) Read();
        n += la_symbol_;
        if (n < 0 || n > G::kLast || G::Check(n) != la_symbol_) {
          rule = G::Defact(state);
        } else if ((n = G::Table(n)) > 0) {
          state = Shift(n);
          continue;
        } else {
          rule = G::TableIsError(n) ? 0 : -n;
        }
      }
      if (rule != 0) {
        state = Reduce(rule);
        continue;
      }
      // yyerrlab: report, give up at the end, or discard the lookahead
      // right after a recovery.
      if (errstatus_ == 0) G::Error(param_, "syntax error");
      if (errstatus_ == 3) {
        if (la_ == 0) return 1;
        if (la_ > 0) la_ = kEmpty;
      }
      // yyerrlab1: pop to a state that shifts the error token.
      errstatus_ = 3;
      for (;;) {
        n = G::Pact(state);
        if (!G::PactIsDefault(n)) {
          n += G::kErrorSymbol;
          if (0 <= n && n <= G::kLast && G::Check(n) == G::kErrorSymbol && G::Table(n) > 0) break;
        }
        if (depth_ == 1) return 1;
        // The entries of a segment share its state: none of them shifts.
        depth_ -= stack_.back().count;
        stack_.pop_back();
        state = stack_.back().state;
      }
      state = G::Table(n);
      Push({state, kLrValue, 1, 0, la_value_});  // the error token holds yylval
    }
  }

 private:
  void Push(const Entry& entry) {
    stack_.push_back(entry);
    depth_ += entry.count;
  }

  // The next token as yylex gives it to the parser: the next character of
  // the run being read, or the scanner's next token.
  void Read() {
    if (run_next_ < run_end_) {
      la_ = Lexer::kTextToken;
      la_start_ = run_next_++;
      la_value_ = lexer_.Chars(la_start_, 1);
    } else {
      size_t start = 0, end = 0;
      Value value{};
      const long room = G::kMaxDepth - depth_;
      la_ = lexer_.Lex(room > 1 ? static_cast<size_t>(room) : 1, &start, &end, &value);
      la_start_ = start;
      if (la_ == Lexer::kTextToken) {
        run_next_ = start + 1;
        run_end_ = end;
        la_value_ = end - start == 1 ? value : lexer_.Chars(start, 1);
        end = start + 1;
      } else {
        la_value_ = value;
      }
      la_end_ = end;
    }
    if (la_ == Lexer::kTextToken) la_end_ = la_start_ + 1;
    lexer_.Observe(la_, la_start_, la_end_);
    if (la_ <= 0) {
      la_ = 0;
      la_symbol_ = G::kEofSymbol;
    } else {
      la_symbol_ = G::Symbol(la_);
    }
  }

  int Shift(int state) {
    if (errstatus_ > 0) --errstatus_;
    if (la_ == Lexer::kTextToken) {
      Entry& top = stack_.back();
      if (top.state == state && top.run == kLrRawRun && top.run_start + top.count == la_start_) {
        ++top.count;
        ++depth_;
      } else {
        Push({state, kLrRawRun, 1, la_start_, Value{}});
      }
    } else {
      Push({state, kLrValue, 1, 0, la_value_});
    }
    la_ = kEmpty;
    return state;
  }

  // The rest of the run in a state that loops on the text token: one entry
  // per character, up to the one that fills the stack.
  void PushRestOfRun(int state) {
    const size_t left = run_end_ - run_next_;
    const size_t room = static_cast<size_t>(G::kMaxDepth - depth_);
    const bool fills = left >= room;
    const size_t count = fills ? room : left;
    const size_t start = run_next_;
    if (fills) {
      // The parser stops at the character that fills the stack: it is the
      // last token read.
      if (count > 1) lexer_.Observe(Lexer::kTextToken, start, start + count - 1);
      lexer_.Observe(Lexer::kTextToken, start + count - 1, start + count);
    } else {
      lexer_.Observe(Lexer::kTextToken, start, start + count);
    }
    run_next_ += count;
    errstatus_ = errstatus_ > static_cast<long>(count) ? errstatus_ - static_cast<int>(count) : 0;
    const int run = loops_[state];
    Entry& top = stack_.back();
    if (top.state == state && top.run == run && top.run_start + top.count == start) {
      top.count += static_cast<long>(count);
      depth_ += static_cast<long>(count);
    } else {
      Push({state, run, static_cast<long>(count), start, Value{}});
    }
  }

  // The value of `count` entries of a segment from its character at `start`.
  Value SegmentValue(const Entry& entry, size_t start, size_t count) {
    const Value chars = lexer_.Chars(start, count);
    if (entry.run == kLrRawRun) return chars;
    Value rhs[kMaxRhs] = {};
    rhs[kMaxRhs - 1] = chars;
    Value value = chars;
    G::Act(entry.run, rhs + kMaxRhs - 1, value, param_);
    return value;
  }

  // The value of the top entry, taken off the stack.
  Value Pop() {
    Entry& top = stack_.back();
    --depth_;
    if (top.run == kLrValue) {
      const Value value = top.value;
      stack_.pop_back();
      return value;
    }
    const size_t at = top.run_start + static_cast<size_t>(--top.count);
    const Value value = SegmentValue(top, at, 1);
    if (top.count == 0) stack_.pop_back();
    return value;
  }

  int Reduce(int rule) {
    // The right-hand side's values end at the array's last element, where
    // the action's yyvsp points.
    const int length = G::Length(rule);
    Value rhs[kMaxRhs] = {};
    Value* const top = rhs + kMaxRhs - 1;
    Value value{};
    const size_t size = stack_.size();
    if (length == 2 && size >= 3 && stack_[size - 1].count == 1 && stack_[size - 2].count > 1 &&
        Goto<G>(stack_[size - 2].state, rule) == stack_[size - 1].state) {
      // The list rule that would take the segment below entry by entry,
      // each time back in the same state: once, over the whole segment.
      const Entry segment = stack_[size - 2];
      top[0] = Pop();
      top[-1] = SegmentValue(segment, segment.run_start, static_cast<size_t>(segment.count));
      depth_ -= segment.count;
      stack_.pop_back();
    } else {
      for (int i = 0; i < length; ++i) top[-i] = Pop();
    }
    if (length > 0) value = top[1 - length];
    G::Act(rule, top, value, param_);
    const int state = Goto<G>(stack_.back().state, rule);
    Push({state, kLrValue, 1, 0, value});
    return state;
  }

  std::vector<Entry>& stack_;
  Lexer& lexer_;
  Param& param_;
  const std::vector<int>& loops_;
  long depth_ = 0;
  int errstatus_ = 0;  // yacc.c's yyerrstatus: 3 after an error, -1 per shift
  // The lookahead (kEmpty, 0 at the end, or a token code), its symbol, its
  // place and value; a text token is one character of the run
  // [la_start_, run_end_).
  int la_ = kEmpty;
  int la_symbol_ = 0;
  size_t la_start_ = 0, la_end_ = 0;
  Value la_value_{};
  size_t run_next_ = 0, run_end_ = 0;  // the characters of the run not yet read
};

}  // namespace lr_detail

template <class Grammar, class Lexer>
std::string CheckLrTables() {
  for (int rule = 1; rule < Grammar::kRules + 1; ++rule) {
    if (Grammar::Length(rule) > lr_detail::kMaxRhs) return "a rule is longer than the engine's right-hand side";
  }
  if (Grammar::Symbol(Lexer::kTextToken) <= Grammar::kErrorSymbol + 1) return "the text token is no symbol of the grammar";
  for (const int loop : lr_detail::TextLoops<Grammar, Lexer>()) {
    if (loop != lr_detail::kNoLoop) return {};
  }
  return "the automaton never loops on the text token";
}

template <class Grammar, class Lexer, class Param>
int RunLrEngine(std::vector<LrEntry<typename Grammar::Value>>& stack, Lexer& lexer, Param& param) {
  static const bool tables_fit = [] {
    const std::string why = CheckLrTables<Grammar, Lexer>();
    if (why.empty()) return true;
    std::fprintf(stderr, "k4t: the grammar's tables do not fit the engine: %s\n", why.c_str());
    std::abort();
  }();
  (void)tables_fit;
  return lr_detail::Engine<Grammar, Lexer, Param>(stack, lexer, param).Run();
}

}  // namespace k4t
