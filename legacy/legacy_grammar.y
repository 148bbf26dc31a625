/* The legacy grammar: an LALR(1) grammar whose actions build the marker-
   format translation bottom-up; the start rule writes it in one go.  Bison's
   yacc.c automaton gives the behaviour the translator relies on: default
   reductions, one error rule with a recovery count of 3, and a fixed stack of
   k4t::kParserStackLimit entries (a push that would fill the last entry is
   an overflow).
   The rules that close a block, a K comment or (by the error rule) an
   ordinary comment tell a listener where it was opened (Closed); locations
   are the symbols' places in the text. */

%code requires {
#include "lr/span_text.h"
#include "lr/token_roles.h"
#include "base/text_place.h"
namespace k4t { class LegacyTranslator; }
}

%code {

#include "lr/markers.h"
#include "lr/translation.h"
#include "legacy/legacy_translator.h"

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
   scanner merges runs, the arena the actions join in, and the name of its
   entry points (RunLegacyGrammar, RunLegacyEngine, ...). */
%define k4t.text_token {SOURCE_CHAR}
%define k4t.arena {ARENA}
%define k4t.name {Legacy}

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

/* What each token is to the glue, the translator and the diagnostics. */
%code provides {
namespace k4t {
inline constexpr TokenRoles kLegacyTokens = {
    {TAG_DASH_NUMBER, kTag},
    {TAG_DASH, kTag},
    {TAG_LANGUAGE, kTag},
    {TAG_T, kTag},
    {TAG_I, kTag | kOpensBlock | kOpensStructure},
    {TAG_O, kTag},
    {TAG_E, kTag | kClosesBlock},
    {TAG_A, kTag | kOpensBlock | kOpensStructure},
    {TAG_COMMENT_LINE, kTag | kCarriesText | kCaptionLine},
    {TAG_F, kTag | kOpensBlock | kOpensStructure},
    {TAG_C, kTag | kOpensBlock | kOpensStructure},
    {TAG_K, kTag | kOpensStructure},
    {TAG_L, kTag | kOpensBlock | kOpensStructure},
    {TAG_U, kTag | kOpensBlock | kOpensStructure},
    {COMMENT_OPEN, kOpensStructure},
    {COMMENT_CLOSE, 0},
    {SOURCE_CHAR, kCarriesText},
};
// The nonterminal of a caption's lines (comment_lines), by the name a
// listener hears when its entry leaves the stack.
inline constexpr const char* kLegacyCaptionSymbol = "comment_lines";
}  // namespace k4t
}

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

static_assert(legacy_yyengine_grammar::NamesNonterminal(k4t::kLegacyCaptionSymbol),
              "kLegacyCaptionSymbol names no nonterminal of the legacy grammar");
