// The translators' fast engine: an LR parser that takes the generated
// parser's own steps over its own tables (yypact, yydefact, yytable,
// yycheck, yypgoto, yydefgoto, yyr1, yyr2) with the grammar's own actions,
// both handed over by the grammar's skeleton (lr/lr_skeleton.c), so the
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
// Each entry knows where its symbol began (the grammar's locations), and a
// listener hears what leaves the stack in the error recovery and at the
// run's end, entry for entry as yacc.c's destructor calls tell it (a
// segment at once): the diagnostics read what was open from there.
//
// Folding a segment into one action call rests on what those actions do:
// the rule a state loops on must only pass its one value on ($$ = $1), and
// a list rule that takes a segment as its first value must be plain
// concatenation ($$ = <arena>.Join($1, $2)), so that one call over the
// segment's text gives the text that one call per entry would.  The
// skeleton reads each rule's action (ActionKind) and the engine finds the
// rules it would fold from the tables (FoldOf), both at compile time: the
// skeleton's static_assert names a rule that breaks this, and the build of
// the grammar fails.  The differential fuzz targets hold the engine to the
// generated parser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace k4t {

// One entry of the engine's stack, or a segment of entries of one state
// that each hold one character of a run.  24 bytes: a full stack of 30,000
// entries stays in the processor's caches.
template <class Value>
struct LrEntry {
  int16_t state;
  // kLrValue: one entry holding `value`.  kLrRawRun: `count` entries, each
  // holding its character.  A rule number: `count` entries, each holding
  // that rule's action run over its character.
  int16_t run;
  int32_t count;
  Value value;
  // Where the entry's symbol began (a segment: its first character), as an
  // offset in the scanner's text: the parser's location.
  size_t start;
};

inline constexpr int kLrValue = -1;
inline constexpr int kLrRawRun = 0;

// The memory of an engine's stack, kept by its translator from run to run.
// It grows as a file needs it, up to one entry per place of the stack.
template <class Value>
struct LrStack {
  std::unique_ptr<LrEntry<Value>[]> entries;
  size_t capacity = 0;
};

// What a rule's action does with its values, as the skeleton reads it from
// the action's text (Grammar::ActionKind).
enum LrActionKind : int {
  kLrOtherAction = 0,
  // `$$ = $1;` and nothing else, or no action on a rule of one symbol
  // (yacc.c's default): the value passes on as it is.
  kLrCopiesFirst = 1,
  // `$$ = <arena>.Join($1, $2);` and nothing else: the two texts one after
  // the other, with no other effect.
  kLrJoinsInOrder = 2,
};

// Why a grammar's tables do not fit the engine; each with its text.
#define K4T_LR_MISFITS(X)                                                              \
  X(kRuleTooLong, "a rule is longer than the engine's right-hand side")                \
  X(kCopyOfNoOneSymbol, "a rule that copies its value has no one symbol")              \
  X(kTooManyStates, "more states or rules than an entry holds")                        \
  X(kNoTextSymbol, "the text token is no symbol of the grammar")                       \
  X(kFoldsOtherAction, "a rule that the engine folds over a run is not plain concatenation") \
  X(kNoTextLoop, "the automaton never loops on the text token")

enum class LrMisfit {
  kNone,
#define K4T_LR_MISFIT_NAME(name, text) name,
  K4T_LR_MISFITS(K4T_LR_MISFIT_NAME)
#undef K4T_LR_MISFIT_NAME
};

// What the engine assumes of a grammar's tables: every rule fits the
// engine's right-hand side, the text token is a symbol of the grammar,
// every rule that the engine folds over a run (FoldOf) does what folding
// assumes, and somewhere the automaton loops on the text token (without
// such a loop every character would be a step of its own).  kNone when the
// tables fit.  A constant: the skeleton checks it when the grammar is built
// (LrTablesFit), RunLrEngine before a run.
template <class Grammar>
constexpr LrMisfit FindLrMisfit();
// The same as a text: empty when the tables fit, otherwise why not.
template <class Grammar>
std::string CheckLrTables();

// What RunLrEngine returns, as yyparse would, and where the tables do not
// fit the engine: then it has read nothing and CheckLrTables says why.
inline constexpr int kLrAccepted = 0;
inline constexpr int kLrSyntaxError = 1;
inline constexpr int kLrStackExhausted = 2;
inline constexpr int kLrTablesDoNotFit = 3;

// One run over the lexer's tokens: 0 accepted, 1 syntax error, 2 stack
// exhausted, as yyparse returns them (or kLrTablesDoNotFit).  `stack` is
// kept by the caller so that its memory serves run after run.  Exceptions
// of the lexer and the actions pass through.
//
// Grammar (the skeleton's <prefix>engine_grammar): the parser's tables and
// facts as constant expressions (kFinal, kLast, kTokens, kStates, kRules,
// kMaxDepth, kErrorSymbol, kEofSymbol, kTextToken -- the token whose runs
// the scanner merges -- Pact, Defact, Table, Check, Pgoto, Defgoto, Lhs,
// Length, RhsSymbol, Symbol, Accessing, ActionKind), and Act, Error,
// Destroyed, Name and TokenCode.
//
// Lexer:
//   int Lex(size_t most, size_t* start, size_t* end, Value* value);
//       the next token code (0 at the end), its place in the scanner's text
//       and its value; a text token's place holds its characters (at most
//       `most`, at least one), its value their text (read only for a run of
//       one character: longer runs are taken by their place)
//   Value Chars(size_t start, size_t length);   the text of characters
//   void Observe(int code, size_t start, size_t end);   a token the grammar
//       reads (a text token: one character, or several that are shifted
//       one after the other)
//   bool Observing();   whether a listener hears the run
//   void Popped(int symbol, size_t start, size_t count);   entries taken off
//       the stack by the error recovery or at the run's end (told only
//       while Observing), as yacc.c's yydestruct sees them
template <class Grammar, class Lexer, class Param>
int RunLrEngine(LrStack<typename Grammar::Value>& stack, Lexer& lexer, Param& param);

// ---------------------------------------------------------------------------

namespace lr_detail {

// A helper that the engine's loop calls from several places and the compiler
// would leave as a call: one per pop, and the loop's registers saved around it.
#if defined(__GNUC__)
#define K4T_LR_INLINE inline __attribute__((always_inline))
#define K4T_LR_EXPECT(condition, likely) __builtin_expect(static_cast<long>(condition), likely)
#else
#define K4T_LR_INLINE inline
#define K4T_LR_EXPECT(condition, likely) (condition)
#endif

inline constexpr int kMaxRhs = 8;     // symbols on a rule's right-hand side
inline constexpr int kNoLoop = -2;    // the automaton does not loop on text here
inline constexpr int kEmpty = -2;     // no lookahead (yacc.c's YYEMPTY)

template <class G>
constexpr int Goto(int state, int rule) {
  const int nonterminal = G::Lhs(rule) - G::kTokens;
  const int i = G::Pgoto(nonterminal) + state;
  return 0 <= i && i <= G::kLast && G::Check(i) == state ? G::Table(i) : G::Defgoto(nonterminal);
}

// How the automaton takes the text token in each state: kNoLoop, kLrRawRun
// (it shifts it into the same state), or the rule of one symbol that
// reduces it straight back into the same state.
template <class G>
constexpr std::array<int, G::kStates> FindTextLoops() {
  std::array<int, G::kStates> out{};
  const int text = G::Symbol(G::kTextToken);
  for (int state = 0; state < G::kStates; ++state) {
    out[state] = kNoLoop;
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
    if (G::PactIsDefault(G::Pact(target)) && rule != 0 && G::Length(rule) == 1 && Goto<G>(state, rule) == state) {
      out[state] = rule;
    }
  }
  return out;
}

template <class G>
inline constexpr std::array<int, G::kStates> kTextLoops = FindTextLoops<G>();

// Each rule's LrActionKind, by rule (one load where the engine asks).
template <class G>
constexpr std::array<signed char, G::kRules + 1> FindActionKinds() {
  std::array<signed char, G::kRules + 1> out{};
  for (int rule = 1; rule <= G::kRules; ++rule) out[rule] = static_cast<signed char>(G::ActionKind(rule));
  return out;
}

template <class G>
inline constexpr std::array<signed char, G::kRules + 1> kActionKinds = FindActionKinds<G>();

template <class G>
constexpr bool CopiesFirst(int rule) {
  return kActionKinds<G>[rule] == kLrCopiesFirst;
}

}  // namespace lr_detail

// How the engine takes a rule's action over a run of text.
enum class LrFold {
  kNone,       // once per entry, as the parser does
  // The rule a state loops on (a segment's entries each hold it): its
  // action is run once over the text of a whole segment, or later than the
  // parser runs it.
  kLoopRule,
  // A right-recursive list rule whose first value may be a segment (the
  // first symbol is one a state loops on): one call over the segment's text
  // stands for one call per entry.
  kListRule,
};

// What the engine does with `rule`, from the tables.  kListRule stands for
// every rule whose reduction PopFolded could fold: the entry it folds is a
// segment, so the rule's first symbol is one that a state loops on, and the
// rule takes it again one entry further down, so its second symbol is its
// own left-hand side.
template <class G>
constexpr LrFold FoldOf(int rule) {
  const auto& loops = lr_detail::kTextLoops<G>;
  for (int state = 0; state < G::kStates; ++state) {
    if (loops[state] == rule) return LrFold::kLoopRule;
  }
  if (G::Length(rule) != 2 || G::RhsSymbol(rule, 1) != G::Lhs(rule)) return LrFold::kNone;
  for (int state = 0; state < G::kStates; ++state) {
    if (loops[state] != lr_detail::kNoLoop && G::Accessing(state) == G::RhsSymbol(rule, 0)) return LrFold::kListRule;
  }
  return LrFold::kNone;
}

// Whether the engine gives the parser's value for `rule`: a rule it folds
// does only what folding assumes (the skeleton asserts this rule by rule).
template <class G>
constexpr bool FoldsPlainly(int rule) {
  switch (FoldOf<G>(rule)) {
    case LrFold::kLoopRule:
      return lr_detail::kActionKinds<G>[rule] == kLrCopiesFirst;
    case LrFold::kListRule:
      return lr_detail::kActionKinds<G>[rule] == kLrJoinsInOrder;
    case LrFold::kNone:
      break;
  }
  return true;
}

namespace lr_detail {

// The automaton's moves, read from the tables once per grammar into two
// plain arrays, so that a step is one load instead of yybackup's and
// yyreduce's lookups: the same values the tables give, state for state.
template <class G>
struct LrMoves {
  // The lookahead's action in each state that needs one
  // ([state * G::kTokens + symbol]): a state > 0 to shift to, otherwise
  // minus the rule to reduce by (0: an error).
  std::vector<int> action;
  // The state after a reduction by each rule, by the state below
  // ([state * (G::kRules + 1) + rule]).
  std::vector<int> go;
};

template <class G>
const LrMoves<G>& Moves() {
  static const LrMoves<G> moves = [] {
    LrMoves<G> out;
    out.action.assign(static_cast<size_t>(G::kStates) * G::kTokens, 0);
    out.go.assign(static_cast<size_t>(G::kStates) * (G::kRules + 1), 0);
    for (int state = 0; state < G::kStates; ++state) {
      for (int symbol = 0; symbol < G::kTokens; ++symbol) {
        const int n = G::Pact(state) + symbol;
        int move;
        if (G::PactIsDefault(G::Pact(state)) || n < 0 || n > G::kLast || G::Check(n) != symbol) {
          move = -G::Defact(state);
        } else if ((move = G::Table(n)) <= 0 && G::TableIsError(move)) {
          move = 0;
        }
        out.action[static_cast<size_t>(state) * G::kTokens + symbol] = move;
      }
      for (int rule = 1; rule <= G::kRules; ++rule)
        out.go[static_cast<size_t>(state) * (G::kRules + 1) + rule] = Goto<G>(state, rule);
    }
    return out;
  }();
  return moves;
}

template <class G, class Lexer, class Param>
class Engine {
  static_assert(FindLrMisfit<G>() == LrMisfit::kNone, "the engine runs on tables that fit it");
  using Value = typename G::Value;
  using Location = typename G::Location;
  using Entry = LrEntry<Value>;

 public:
  Engine(LrStack<Value>& stack, Lexer& lexer, Param& param)
      : stack_(stack),
        lexer_(lexer),
        param_(param),
        loops_(kTextLoops<G>.data()),
        action_(Moves<G>().action.data()),
        go_(Moves<G>().go.data()),
        observing_(lexer.Observing()) {
    if (stack.capacity == 0) Grow(kFirstEntries);
    base_ = stack_.entries.get();
    end_ = base_ + stack_.capacity;
    top_ = base_ - 1;
  }

  int Run() {
    int state = 0;
    PushValue(state, Value{}, 0);
    for (;;) {
      // yysetstate: a push that fills the stack's last entry exhausts it.
      if (K4T_LR_EXPECT(depth_ >= G::kMaxDepth, 0)) {
        G::Error(param_, "memory exhausted");
        return End(2);
      }
      if (K4T_LR_EXPECT(state == G::kFinal, 0)) return End(0);
      // yybackup: the action for the state and the lookahead.
      int rule;
      int n = G::Pact(state);
      if (G::PactIsDefault(n)) {
        rule = G::Defact(state);
      } else {
        if (la_ == kEmpty) {
          // The rest of a run goes on as one push where the state loops on
          // text; kTextLoops holds no loop where a state reduces by default.
          if (run_next_ < run_end_ && loops_[state] != kNoLoop) {
            PushRestOfRun(state);
            continue;
          }
          Read();
        }
        const int move = Action(state, la_symbol_);
        if (move > 0) {
          state = Shift(move);
          continue;
        }
        rule = -move;
      }
      if (K4T_LR_EXPECT(rule != 0, 1)) {
        state = Reduce(rule);
        continue;
      }
      // yyerrlab: report, give up at the end, or discard the lookahead
      // right after a recovery.
      if (errstatus_ == 0) G::Error(param_, "syntax error");
      if (errstatus_ == 3) {
        if (la_ == 0) return End(1);
        if (la_ > 0) la_ = kEmpty;
      }
      // yyerrlab1: pop to a state that shifts the error token.  The error
      // token begins where the deepest entry popped began, or at the
      // lookahead.
      errstatus_ = 3;
      size_t error_start = la_start_;
      for (;;) {
        n = G::Pact(state);
        if (!G::PactIsDefault(n)) {
          n += G::kErrorSymbol;
          if (0 <= n && n <= G::kLast && G::Check(n) == G::kErrorSymbol && G::Table(n) > 0) break;
        }
        if (depth_ == 1) return End(1);
        // The entries of a segment share its state: none of them shifts.
        if (observing_) Popped(*top_);
        error_start = top_->start;
        depth_ -= top_->count;
        --top_;
        state = top_->state;
      }
      state = G::Table(n);
      PushValue(state, LookaheadValue(), error_start);  // the error token holds yylval
    }
  }

 private:
  // The run ends with `result`: what the stack holds above its bottom is
  // taken off, from the top down, as yacc.c's cleanup does.
  int End(int result) {
    if (observing_) {
      for (const Entry* e = top_; e > base_; --e) Popped(*e);
    }
    return result;
  }

  // An entry leaves the stack: told as yacc.c's yydestruct would be.
  void Popped(const Entry& entry) {
    const int symbol = G::Accessing(entry.state);
    if (G::Destroyed(symbol)) lexer_.Popped(symbol, entry.start, static_cast<size_t>(entry.count));
  }

  void PushValue(int state, Value value, size_t start) {
    Entry entry;
    entry.state = static_cast<int16_t>(state);
    entry.run = kLrValue;
    entry.count = 1;
    entry.value = value;
    entry.start = start;
    if (K4T_LR_EXPECT(top_ + 1 == end_, 0)) Grow(2 * stack_.capacity);
    *++top_ = entry;
    ++depth_;
  }

  // `count` entries of `run` in `state` from the character at `start`,
  // joined to the segment on top where they continue it.
  void PushRun(int state, int run, size_t start, int32_t count) {
    Entry& top = *top_;
    depth_ += count;
    if (top.state == state && top.run == run && top.start + static_cast<size_t>(top.count) == start) {
      top.count += count;
      return;
    }
    Entry entry;
    entry.state = static_cast<int16_t>(state);
    entry.run = static_cast<int16_t>(run);
    entry.count = count;
    entry.start = start;
    if (K4T_LR_EXPECT(top_ + 1 == end_, 0)) Grow(2 * stack_.capacity);
    *++top_ = entry;
  }

  // The next token as yylex gives it to the parser: the next character of
  // the run being read, or the scanner's next token.  A character's value
  // is made only where it is used alone (LookaheadValue).
  void Read() {
    la_has_value_ = false;
    if (run_next_ < run_end_) {
      la_ = G::kTextToken;
      la_start_ = run_next_++;
      la_end_ = la_start_ + 1;
    } else {
      size_t start = 0, end = 0;
      const long room = G::kMaxDepth - depth_;
      la_ = lexer_.Lex(room > 1 ? static_cast<size_t>(room) : 1, &start, &end, &la_value_);
      la_start_ = start;
      la_end_ = end;
      la_has_value_ = la_ != G::kTextToken || end - start == 1;
      if (la_ == G::kTextToken) {
        run_next_ = start + 1;
        run_end_ = end;
        la_end_ = start + 1;
      }
    }
    lexer_.Observe(la_, la_start_, la_end_);
    if (la_ <= 0) {
      la_ = 0;
      la_symbol_ = G::kEofSymbol;
    } else {
      la_symbol_ = G::Symbol(la_);
    }
  }

  Value LookaheadValue() {
    if (!la_has_value_) {
      la_value_ = lexer_.Chars(la_start_, 1);
      la_has_value_ = true;
    }
    return la_value_;
  }

  int Shift(int state) {
    if (errstatus_ > 0) --errstatus_;
    if (la_ == G::kTextToken) {
      PushRun(state, kLrRawRun, la_start_, 1);
    } else {
      PushValue(state, la_value_, la_start_);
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
    if (K4T_LR_EXPECT(fills, 0)) {
      // The parser stops at the character that fills the stack: it is the
      // last token read.
      if (count > 1) lexer_.Observe(G::kTextToken, start, start + count - 1);
      lexer_.Observe(G::kTextToken, start + count - 1, start + count);
    } else {
      lexer_.Observe(G::kTextToken, start, start + count);
    }
    run_next_ += count;
    errstatus_ = static_cast<size_t>(errstatus_) > count ? errstatus_ - static_cast<int>(count) : 0;
    const int loop = loops_[state];
    if (K4T_LR_EXPECT(fills && loop != kLrRawRun, 0)) {
      // The character that fills the stack is shifted and never reduced:
      // its entry holds the text token, in the state that shifts it.
      if (count > 1) PushRun(state, loop, start, static_cast<int32_t>(count - 1));
      PushRun(Action(state, G::Symbol(G::kTextToken)), kLrRawRun, start + count - 1, 1);
      return;
    }
    PushRun(state, loop, start, static_cast<int32_t>(count));
  }

  // The value of `count` entries of a segment from its character at `start`:
  // their text.  A segment's entries hold the text token or the rule their
  // state loops on, and that rule only copies its value (FoldsPlainly: the
  // engine runs only on tables that fit).
  Value SegmentValue(size_t start, size_t count) { return lexer_.Chars(start, count); }

  // The value of the top entry, taken off the stack, and where it began.
  K4T_LR_INLINE Value Pop(size_t* start) {
    Entry& top = *top_;
    --depth_;
    if (top.run == kLrValue) {
      --top_;
      *start = top.start;
      return top.value;
    }
    const size_t at = top.start + static_cast<size_t>(--top.count);
    const Value value = SegmentValue(at, 1);
    if (top.count == 0) --top_;
    *start = at;
    return value;
  }

  // The value of the top entry or, where the list rule would take a whole
  // segment entry by entry, of the segment, taken off the stack.
  Value PopFolded(int rule, int result_state, size_t* start) {
    Entry& top = *top_;
    if (top.count > 1 && GotoAfter(top.state, rule) == result_state) {
      const Value value = SegmentValue(top.start, static_cast<size_t>(top.count));
      *start = top.start;
      depth_ -= top.count;
      --top_;
      return value;
    }
    return Pop(start);
  }

  int Reduce(int rule) {
    const int length = G::Length(rule);
    Entry& top = *top_;
    if (length == 1 && top.run == kLrRawRun) {
      // A character reduced by a rule that the state it goes to loops on:
      // the entry joins that loop's segment, its action run with the rest.
      const int below = top.count > 1 ? top.state : top_[-1].state;
      const int state = GotoAfter(below, rule);
      if (loops_[state] == rule) {
        const size_t at = top.start + static_cast<size_t>(top.count) - 1;
        --depth_;
        if (--top.count == 0) --top_;
        PushRun(state, rule, at, 1);
        return state;
      }
    }
    // The right-hand side's values end at the array's last element, where
    // the action's yyvsp points; only the rule's own are set and read.
    Value rhs[kMaxRhs];
    Value* const last = rhs + kMaxRhs - 1;
    Location places[kMaxRhs];
    Location* const last_place = places + kMaxRhs - 1;
    if (length == 2 && top.count == 1 && top_ - base_ >= 2) {
      // A right-recursive list rule: while the entry below goes back to the
      // state the rule was decided in, the parser takes this rule again on
      // the same lookahead, one entry further down each time.
      const int list_state = top.state;
      Location place;
      Value value = Pop(&place.start);
      for (;;) {
        last[0] = value;
        last_place[0] = place;
        last[-1] = PopFolded(rule, list_state, &last_place[-1].start);
        value = last[-1];
        place = last_place[-1];
        G::Act(rule, last, value, last_place, place, param_);
        const int state = GotoAfter(top_->state, rule);
        if (state != list_state || top_ == base_) {
          PushValue(state, value, place.start);
          return state;
        }
      }
    }
    if (length == 1 && top.run == kLrValue) {
      // One entry in, one out: the entry takes the result in place (an
      // action that copies the value leaves it as it is).
      const int state = GotoAfter(top_[-1].state, rule);
      top.state = static_cast<int16_t>(state);
      if (CopiesFirst<G>(rule)) return state;
      last[0] = top.value;
      last_place[0].start = top.start;
      Value value = last[0];
      Location place = last_place[0];
      G::Act(rule, last, value, last_place, place, param_);
      top.value = value;
      top.start = place.start;
      return state;
    }
    for (int i = 0; i < length; ++i) last[-i] = Pop(&last_place[-i].start);
    Value value{};
    Location place;
    place.start = length > 0 ? last_place[1 - length].start : top_->start;
    if (length > 0) value = last[1 - length];
    if (!CopiesFirst<G>(rule)) G::Act(rule, last, value, last_place, place, param_);
    const int state = GotoAfter(top_->state, rule);
    PushValue(state, value, place.start);
    return state;
  }

  // Every entry holds at least one of the stack's places: the entries never
  // outnumber the stack limit.
  void Grow(size_t entries) {
    const size_t most = static_cast<size_t>(G::kMaxDepth) + 1;
    if (entries > most) entries = most;
    std::unique_ptr<Entry[]> grown(new Entry[entries]);
    const size_t used = stack_.capacity == 0 ? 0 : static_cast<size_t>(top_ - base_ + 1);
    for (size_t i = 0; i < used; ++i) grown[i] = base_[i];
    stack_.entries = std::move(grown);
    stack_.capacity = entries;
    top_ = stack_.entries.get() + used - 1;
    base_ = stack_.entries.get();
    end_ = base_ + entries;
  }

  // LrMoves' arrays, read through plain pointers kept here (the engine's
  // calls out would make it load a vector's pointer again at every step).
  int Action(int state, int symbol) const { return action_[static_cast<size_t>(state) * G::kTokens + symbol]; }
  int GotoAfter(int state, int rule) const { return go_[static_cast<size_t>(state) * (G::kRules + 1) + rule]; }

  static constexpr size_t kFirstEntries = 1024;
  LrStack<Value>& stack_;
  Entry* base_ = nullptr;  // the stack: the bottom entry, the top one, past the last
  Entry* top_ = nullptr;
  Entry* end_ = nullptr;
  Lexer& lexer_;
  Param& param_;
  const int* const loops_;  // kTextLoops
  const int* const action_;  // LrMoves
  const int* const go_;
  const bool observing_;  // a listener hears the stack's pops
  long depth_ = 0;
  int errstatus_ = 0;  // yacc.c's yyerrstatus: 3 after an error, -1 per shift
  // The lookahead (kEmpty, 0 at the end, or a token code), its symbol, its
  // place and value; a text token is one character of the run
  // [la_start_, run_end_).
  int la_ = kEmpty;
  int la_symbol_ = 0;
  size_t la_start_ = 0, la_end_ = 0;
  Value la_value_{};
  bool la_has_value_ = false;
  size_t run_next_ = 0, run_end_ = 0;  // the characters of the run not yet read
};

}  // namespace lr_detail

template <class Grammar>
constexpr LrMisfit FindLrMisfit() {
  for (int rule = 1; rule < Grammar::kRules + 1; ++rule) {
    if (Grammar::Length(rule) > lr_detail::kMaxRhs) return LrMisfit::kRuleTooLong;
    if (lr_detail::CopiesFirst<Grammar>(rule) && Grammar::Length(rule) != 1) return LrMisfit::kCopyOfNoOneSymbol;
  }
  if (Grammar::kStates > INT16_MAX || Grammar::kRules > INT16_MAX) return LrMisfit::kTooManyStates;
  if (Grammar::Symbol(Grammar::kTextToken) <= Grammar::kErrorSymbol + 1) return LrMisfit::kNoTextSymbol;
  for (int rule = 1; rule < Grammar::kRules + 1; ++rule) {
    if (!FoldsPlainly<Grammar>(rule)) return LrMisfit::kFoldsOtherAction;
  }
  for (const int loop : lr_detail::kTextLoops<Grammar>) {
    if (loop != lr_detail::kNoLoop) return LrMisfit::kNone;
  }
  return LrMisfit::kNoTextLoop;
}

template <class Grammar>
std::string CheckLrTables() {
  switch (FindLrMisfit<Grammar>()) {
    case LrMisfit::kNone:
      return {};
#define K4T_LR_MISFIT_CASE(name, text) \
  case LrMisfit::name:                 \
    return text;
      K4T_LR_MISFITS(K4T_LR_MISFIT_CASE)
#undef K4T_LR_MISFIT_CASE
  }
  return {};
}

// The check of a grammar's tables when it is built: the skeleton asserts
// LrTablesFit<its grammar>::value, and each misfit fails the build with its
// text.
template <class Grammar>
struct LrTablesFit {
#define K4T_LR_ASSERT_FITS(name, text) \
  static_assert(FindLrMisfit<Grammar>() != LrMisfit::name, "the grammar's tables do not fit the fast engine: " text);
  K4T_LR_MISFITS(K4T_LR_ASSERT_FITS)
#undef K4T_LR_ASSERT_FITS
  static constexpr bool value = true;
};

template <class Grammar, class Lexer, class Param>
int RunLrEngine(LrStack<typename Grammar::Value>& stack, Lexer& lexer, Param& param) {
  if constexpr (FindLrMisfit<Grammar>() != LrMisfit::kNone) {
    (void)stack;
    (void)lexer;
    (void)param;
    return kLrTablesDoNotFit;
  } else {
    return lr_detail::Engine<Grammar, Lexer, Param>(stack, lexer, param).Run();
  }
}

}  // namespace k4t
