/* The numbered-tag grammar: tokens of the tag scanner in, the marker format
   out.  Both lists are right-recursive and every text character is a token,
   so the fixed stacks bound the input size.  The block rules tell a listener
   where the block was opened and closed (Closed); locations are the symbols'
   places in the text. */

%{
/* Fixed stacks: a push that would make a stack hold its 30,000th entry
   reports "memory exhausted". */
#define YYINITDEPTH 30000
#define YYMAXDEPTH 30000
#define YYLLOC_DEFAULT(Current, Rhs, N) K4T_TEXT_PLACE_DEFAULT(Current, Rhs, N)
%}

%require "3.8"
/* Bison's yacc.c, and beside the parser its tables and actions for the fast
   engine (lr/lr_engine.h). */
%skeleton "../lr/lr_skeleton.c"
%define api.pure full
%define api.prefix {tag_yy}
%define api.value.type {k4t::SpanSlot}
%define api.location.type {k4t::TextPlace}
%locations
%token-table
%define parse.error simple
%param {k4t::NumberedTranslator& translator}
/* What the skeleton needs to know of this grammar: the token of which the
   scanner merges runs, and the arena the actions join in. */
%define k4t.text_token {TEXT_CHAR}
%define k4t.arena {translator.arena()}

%code requires {
#include "lr/span_text.h"
#include "base/text_place.h"
namespace k4t {
class NumberedTranslator;
}
}

%code provides {
#include <string>
namespace k4t {
// End of input, the code the scanner returns when the text is spent.
inline constexpr int kTagEnd = 0;
// Runs the generated parser over the translator's scanner: 0 accepted,
// 1 syntax error, 2 parser stack overflow.  Exhausted memory surfaces as
// std::bad_alloc, a read error as InputFailure.
int RunTagGrammar(NumberedTranslator& translator);
// The same with the fast engine (lr/lr_engine.h) over this grammar's
// tables and actions, with runs of text characters as one token.
int RunTagEngine(NumberedTranslator& translator);
// Empty when this grammar's tables fit the fast engine, otherwise why not.
std::string CheckTagEngineTables();
// The token code of a terminal grammar symbol, -1 for a nonterminal.
int TagSymbolToken(int symbol);
}  // namespace k4t
}

%code {
#include "lr/markers.h"
#include "lr/translation.h"
#include "numbered/numbered_translator.h"

namespace {

int tag_yylex(TAG_YYSTYPE* value, TAG_YYLTYPE* place, k4t::NumberedTranslator& translator) {
  k4t::SpanText token_value;
  const int token = translator.NextParserToken(&token_value);
  place->start = translator.scanner().token_start();
  *value = token_value;
  return token;
}

void tag_yyerror(TAG_YYLTYPE*, k4t::NumberedTranslator& translator, const char* message) {
  translator.ReportError(k4t::TranslatorMessage(message));
}

k4t::SpanText Marker(k4t::NumberedTranslator& translator, const std::string& form) {
  return translator.arena().Literal(form);
}

}  // namespace
}

%token TAG_COMMENT 258
%token TEXT_CHAR 260
%token TEXT_NEWLINE 261
%token TAG_BEGIN 262
%token TAG_END 263
%token TAG_BEGIN_COMMENTED 264

/* "ab" could be one text_run or two items: a run of text characters lasts
   as long as the characters do, so the next TEXT_CHAR is shifted rather than
   the run ended (the rule and the token have this one precedence). */
%right TEXT_CHAR

/* What the error recovery and the run's end take off the stack, for a
   listener (diagnostics). */
%destructor { translator.Destroyed(k4t::TagSymbolToken(yykind), yysymbol_name(yykind), @$.start, yymsg); } <>

%start tag_file

%%

/* tag_file -> item_list: writes the translation. */
tag_file
  : item_list
      { translator.WriteTranslation($1); }
  ;

/* item_list -> item | item item_list: the items' texts in order. */
item_list
  : item
  | item item_list
      { $$ = translator.arena().Join($1, $2); }
  ;

/* item -> TEXT_NEWLINE | TAG_COMMENT | text_run | block: its own text. */
item
  : TEXT_NEWLINE
  | TAG_COMMENT
  | text_run
  | block
  ;

/* text_run -> TEXT_CHAR | TEXT_CHAR text_run: the characters. */
text_run
  : TEXT_CHAR
  | TEXT_CHAR text_run
      { $$ = translator.arena().Join($1, $2); }
  ;

/* block -> TAG_BEGIN item_list TAG_END | TAG_BEGIN_COMMENTED item_list
   TAG_END: the list between an opener (with the caption) and a closer. */
block
  : TAG_BEGIN item_list TAG_END
      {
        translator.Closed(TAG_BEGIN, @1.start, @3.start);
        k4t::SpanArena& arena = translator.arena();
        $$ = arena.Join(Marker(translator, k4t::Markers().opener_short), $2,
                        Marker(translator, k4t::Markers().closer_bare));
      }
  | TAG_BEGIN_COMMENTED item_list TAG_END
      {
        translator.Closed(TAG_BEGIN_COMMENTED, @1.start, @3.start);
        k4t::SpanArena& arena = translator.arena();
        k4t::SpanText opener = arena.Join(Marker(translator, k4t::Markers().caption_opener_blank), $1,
                                          Marker(translator, k4t::Markers().caption_end));
        $$ = arena.Join(opener, $2, Marker(translator, k4t::Markers().closer_bare));
      }
  ;

%%

namespace k4t {
namespace {

// The fast engine's token source: the scanner's runs of text.
struct TagEngineLexer {
  NumberedTranslator& translator;

  int Lex(size_t, size_t* start, size_t* end, TAG_YYSTYPE* value) {
    SpanText text;
    const int token = translator.NextEngineToken(start, end, &text);
    *value = text;
    return token;
  }
  TAG_YYSTYPE Chars(size_t start, size_t length) { return translator.Chars(start, length); }
  void Observe(int code, size_t start, size_t end) { translator.Observe(code, start, end); }
  bool Observing() const { return translator.observing(); }
  void Popped(int symbol, size_t start, size_t count) {
    translator.Popped(tag_yyengine_grammar::TokenCode(symbol), tag_yyengine_grammar::Name(symbol), start, count);
  }
};

}  // namespace

int RunTagGrammar(NumberedTranslator& translator) { return tag_yyparse(translator); }

int RunTagEngine(NumberedTranslator& translator) {
  TagEngineLexer lexer{translator};
  return RunLrEngine<tag_yyengine_grammar>(translator.engine_stack(), lexer, translator);
}

std::string CheckTagEngineTables() { return CheckLrTables<tag_yyengine_grammar>(); }

int TagSymbolToken(int symbol) { return tag_yyengine_grammar::TokenCode(symbol); }

}  // namespace k4t
