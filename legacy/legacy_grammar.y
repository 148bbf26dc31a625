/* The legacy grammar: an LALR(1) grammar whose actions build the marker-
   format translation bottom-up; the start rule writes it in one go.  Bison's
   yacc.c automaton gives the behaviour the translator relies on: default
   reductions, one error rule with a recovery count of 3, and a fixed stack of
   30,000 entries (a push that would fill the last entry is an overflow).
   The rules that close a block, a K comment or (by the error rule) an
   ordinary comment tell a listener where it was opened (Closed); locations
   are the symbols' places in the text. */

%code requires {
#include "lr/span_text.h"
#include "base/text_place.h"
namespace k4t { class LegacyTranslator; }
}

%code provides {
#include <string>
namespace k4t {
// End of input, the code the scanner returns when the text is spent.
inline constexpr int kLegacyEnd = 0;
// Runs the generated parser over the translator's scanner: 0 accepted,
// 1 syntax error, 2 parser stack overflow.
int RunLegacyGrammar(LegacyTranslator& translator);
// The same with the fast engine (lr/lr_engine.h) over this grammar's
// tables and actions, with runs of source characters as one token.
int RunLegacyEngine(LegacyTranslator& translator);
// Empty when this grammar's tables fit the fast engine, otherwise why not.
std::string CheckLegacyEngineTables();
// The token code of a terminal grammar symbol, -1 for a nonterminal.
int LegacySymbolToken(int symbol);
}  // namespace k4t
}

%code {

#include "lr/markers.h"
#include "lr/translation.h"
#include "legacy/legacy_translator.h"

/* Fixed stacks: the limit is the same 30,000 entries from start to end. */
#define YYINITDEPTH 30000
#define YYMAXDEPTH 30000

static int legacy_yylex(LEGACY_YYSTYPE* value, LEGACY_YYLTYPE* place, k4t::LegacyTranslator& tr);
static void legacy_yyerror(LEGACY_YYLTYPE* place, k4t::LegacyTranslator& tr, const char* message);
#define YYLLOC_DEFAULT(Current, Rhs, N) K4T_TEXT_PLACE_DEFAULT(Current, Rhs, N)

#define ARENA (tr.arena())
#define LIT(form) ARENA.Literal(form)
}

/* Bison's yacc.c, and beside the parser its tables and actions for the fast
   engine (lr/lr_engine.h). */
%skeleton "../lr/lr_skeleton.c"
%define api.prefix {legacy_yy}
%define api.pure full
%define api.value.type {k4t::SpanSlot}
%define api.location.type {k4t::TextPlace}
%locations
%token-table
%define parse.error simple
%parse-param {k4t::LegacyTranslator& tr}
%lex-param {k4t::LegacyTranslator& tr}
/* What the skeleton needs to know of this grammar: the token of which the
   scanner merges runs, and the arena the actions join in. */
%define k4t.text_token {SOURCE_CHAR}
%define k4t.arena {ARENA}

%token TAG_DASH_NUMBER 257
%token TAG_DASH 258
%token TAG_LANGUAGE 259
%token TAG_T 260
%token TAG_I 261
%token TAG_O 262
%token TAG_E 263
%token TAG_A 264
%token TAG_COMMENT_LINE 265
%token TAG_F 266
%token TAG_C 267
%token TAG_K 268
%token TAG_L 269
%token TAG_U 270
%token COMMENT_OPEN 271
%token COMMENT_CLOSE 272
%token SOURCE_CHAR 273

/* What the error recovery and the run's end take off the stack, for a
   listener (diagnostics). */
%destructor { tr.Destroyed(k4t::LegacySymbolToken(yykind), yysymbol_name(yykind), @$.start, yymsg); } <>

%start legacy_file

%%

/* legacy_file -> sequence: writes the translation. */
legacy_file
  : sequence                                   { tr.WriteTranslation($1); }
  ;

/* sequence -> element | element sequence: the elements' texts in order. */
sequence
  : element                                    { $$ = $1; }
  | element sequence                           { $$ = ARENA.Join($1, $2); }
  ;

/* element -> SOURCE_CHAR | a block | k_comment | comment: its own text. */
element
  : SOURCE_CHAR                                { $$ = $1; }
  | f_block                                    { $$ = $1; }
  | a_block                                    { $$ = $1; }
  | i_block                                    { $$ = $1; }
  | c_block                                    { $$ = $1; }
  | l_block                                    { $$ = $1; }
  | u_block                                    { $$ = $1; }
  | k_comment                                  { $$ = $1; }
  | comment                                    { $$ = $1; }
  ;

/* f_block -> TAG_F sequence TAG_E: the body alone. */
f_block
  : TAG_F sequence TAG_E                       { tr.Closed(TAG_F, @1.start, @3.start); $$ = $2; }
  ;

/* a_block -> TAG_A [comment_lines] sequence TAG_E: the body between an
   opener (with the caption) and a closer. */
a_block
  : TAG_A sequence TAG_E
      { tr.Closed(TAG_A, @1.start, @3.start);
        $$ = ARENA.Join(LIT(k4t::Markers().opener), $2, LIT(k4t::Markers().closer)); }
  | TAG_A comment_lines sequence TAG_E
      { tr.Closed(TAG_A, @1.start, @4.start);
        $$ = ARENA.Join(ARENA.Join(LIT(k4t::Markers().caption_opener), $2, LIT(k4t::Markers().caption_end)),
                    $3, LIT(k4t::Markers().closer)); }
  ;

/* i_block -> TAG_I sequence TAG_E: the body alone. */
i_block
  : TAG_I sequence TAG_E                       { tr.Closed(TAG_I, @1.start, @3.start); $$ = $2; }
  ;

/* c_block -> TAG_C sequence TAG_E: the body alone. */
c_block
  : TAG_C sequence TAG_E                       { tr.Closed(TAG_C, @1.start, @3.start); $$ = $2; }
  ;

/* comment_lines -> TAG_COMMENT_LINE | TAG_COMMENT_LINE comment_lines: the
   lines' texts in order. */
comment_lines
  : TAG_COMMENT_LINE                           { $$ = $1; }
  | TAG_COMMENT_LINE comment_lines             { $$ = ARENA.Join($1, $2); }
  ;

/* comment -> COMMENT_OPEN sequence (COMMENT_CLOSE | error | TAG_T | TAG_DASH
   | TAG_DASH_NUMBER) | COMMENT_OPEN COMMENT_CLOSE: the text as an ordinary
   comment, a one-line comment when a tag or the error recovery ends it,
   nothing when empty. */
comment
  : COMMENT_OPEN sequence COMMENT_CLOSE        { $$ = ARENA.Join(LIT("/* "), $2, LIT(" */")); }
  | COMMENT_OPEN sequence error
      { tr.Closed(COMMENT_OPEN, @1.start, k4t::TokenObserver::kNoCloser);
        $$ = k4t::MakeLineComment(ARENA, $2); }
  | COMMENT_OPEN COMMENT_CLOSE                 { $$ = k4t::SpanText{}; }
  | COMMENT_OPEN sequence TAG_T                { $$ = k4t::MakeLineComment(ARENA, $2); }
  | COMMENT_OPEN sequence TAG_DASH             { $$ = k4t::MakeLineComment(ARENA, $2); }
  | COMMENT_OPEN sequence TAG_DASH_NUMBER      { $$ = k4t::MakeLineComment(ARENA, $2); }
  ;

/* l_block -> TAG_L sequence TAG_E: the body alone. */
l_block
  : TAG_L sequence TAG_E                       { tr.Closed(TAG_L, @1.start, @3.start); $$ = $2; }
  ;

/* u_block -> TAG_U sequence TAG_E: the body alone. */
u_block
  : TAG_U sequence TAG_E                       { tr.Closed(TAG_U, @1.start, @3.start); $$ = $2; }
  ;

/* k_comment -> TAG_K comment_lines: the lines as one ordinary comment. */
k_comment
  : TAG_K comment_lines
      { tr.Closed(TAG_K, @1.start, @2.start);
        $$ = ARENA.Join(LIT("/* "), $2, LIT(" */\n")); }
  ;

%%

static int legacy_yylex(LEGACY_YYSTYPE* value, LEGACY_YYLTYPE* place, k4t::LegacyTranslator& tr) {
  const int token = tr.NextParserToken();
  place->start = tr.scanner().token_start();
  // Only comment lines and source characters carry a text the actions read.
  *value = (token == TAG_COMMENT_LINE || token == SOURCE_CHAR) ? tr.scanner().value()
                                                               : k4t::SpanText{};
  return token;
}

static void legacy_yyerror(LEGACY_YYLTYPE*, k4t::LegacyTranslator& tr, const char* message) {
  tr.ReportError(k4t::TranslatorMessage(message));
}

namespace k4t {
namespace {

// The fast engine's token source: the scanner's runs of source characters,
// each no longer than the stack has room for.
struct LegacyEngineLexer {
  LegacyTranslator& translator;

  int Lex(size_t most, size_t* start, size_t* end, LEGACY_YYSTYPE* value) {
    SpanText text;
    const int token = translator.NextEngineToken(most, start, end, &text);
    *value = text;
    return token;
  }
  LEGACY_YYSTYPE Chars(size_t start, size_t length) { return translator.Chars(start, length); }
  void Observe(int code, size_t start, size_t end) { translator.Observe(code, start, end); }
  bool Observing() const { return translator.observing(); }
  void Popped(int symbol, size_t start, size_t count) {
    translator.Popped(legacy_yyengine_grammar::TokenCode(symbol), legacy_yyengine_grammar::Name(symbol), start,
                      count);
  }
};

}  // namespace

int RunLegacyGrammar(LegacyTranslator& translator) { return legacy_yyparse(translator); }

int RunLegacyEngine(LegacyTranslator& translator) {
  LegacyEngineLexer lexer{translator};
  return RunLrEngine<legacy_yyengine_grammar>(translator.engine_stack(), lexer, translator);
}

std::string CheckLegacyEngineTables() {
  return CheckLrTables<legacy_yyengine_grammar>();
}

int LegacySymbolToken(int symbol) { return legacy_yyengine_grammar::TokenCode(symbol); }
}  // namespace k4t
