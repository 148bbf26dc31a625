/* A grammar of the engine's tests: a file is a list of characters, and the
   list rule puts a comma between each character and the rest.  The fast
   engine would take a run of characters through that rule at once, with no
   comma between them: the skeleton refuses to build this grammar, and names
   the rule.  lr/CMakeLists.txt builds it as a test that must fail so, and
   builds the same grammar with plain concatenation in that rule into the
   engine's tests (fold_list_test.cpp), where both engines agree. */

%code requires {
#include <string>

#include "base/text_place.h"
#include "lr/span_text.h"

namespace fold_test {
struct ListRun;
}
}

%code provides {
namespace fold_test {
// The translation of `text` (one list of characters) by the generated
// parser or by the fast engine; "error" when the run did not accept it.
std::string TranslateList(const std::string& text, bool fast);
}  // namespace fold_test
}

%code {
namespace fold_test {
// One run: the characters, how far the parser has read them, the arena of
// the values and the translation.
struct ListRun {
  std::string text;
  size_t next = 0;
  k4t::SpanArena arena;
  std::string out;
};
}  // namespace fold_test

static int fold_yylex(FOLD_YYSTYPE* value, FOLD_YYLTYPE* place, fold_test::ListRun& run);
static void fold_yyerror(FOLD_YYLTYPE*, fold_test::ListRun&, const char*) {}
#define YYLLOC_DEFAULT(Current, Rhs, N) K4T_TEXT_PLACE_DEFAULT(Current, Rhs, N)
}

%skeleton "../../lr_skeleton.c"
%define api.prefix {fold_yy}
%define api.pure full
%define api.value.type {k4t::SpanSlot}
%define api.location.type {k4t::TextPlace}
%locations
%token-table
%define parse.error simple
%param {fold_test::ListRun& run}
%define k4t.text_token {CHAR}
%define k4t.arena {run.arena}

%token CHAR 258

%start file

%%

file
  : list                 { run.out = run.arena.ToString($1); }
  ;

list
  : item
  | item list            { $$ = run.arena.Join($1, run.arena.Join(run.arena.Literal(","), $2)); }
  ;

item
  : CHAR
  ;

%%

static int fold_yylex(FOLD_YYSTYPE* value, FOLD_YYLTYPE* place, fold_test::ListRun& run) {
  place->start = run.next;
  if (run.next == run.text.size()) return 0;
  *value = run.arena.Input(run.text.data() + run.next++, 1);
  return CHAR;
}

namespace {

// The fast engine's token source: the rest of the text as one run.
struct ListEngineLexer {
  fold_test::ListRun& run;

  int Lex(size_t most, size_t* start, size_t* end, FOLD_YYSTYPE* value) {
    *start = run.next;
    const size_t left = run.text.size() - run.next;
    if (left == 0) {
      *end = run.next;
      return 0;
    }
    run.next += left < most ? left : most;
    *end = run.next;
    *value = run.arena.Input(run.text.data() + *start, 1);
    return CHAR;
  }
  FOLD_YYSTYPE Chars(size_t start, size_t length) { return run.arena.Input(run.text.data() + start, length); }
  void Observe(int, size_t, size_t) {}
  bool Observing() const { return false; }
  void Popped(int, size_t, size_t) {}
};

}  // namespace

std::string fold_test::TranslateList(const std::string& text, bool fast) {
  ListRun run;
  run.text = text;
  int result;
  if (fast) {
    k4t::LrStack<k4t::SpanSlot> stack;
    ListEngineLexer lexer{run};
    result = k4t::RunLrEngine<fold_yyengine_grammar>(stack, lexer, run);
  } else {
    result = fold_yyparse(run);
  }
  return result == 0 ? run.out : "error";
}
