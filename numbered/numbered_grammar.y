/* The numbered-tag grammar: tokens of the tag scanner in, the marker format
   out.  Both lists are right-recursive and every text character is a token,
   so the fixed stacks bound the input size.  The block rules tell a listener
   where the block was opened and closed (Closed); locations are the symbols'
   places in the text. */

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
   scanner merges runs, the arena the actions join in, and the name of its
   entry points (RunTagGrammar, RunTagEngine, ...). */
%define k4t.text_token {TEXT_CHAR}
%define k4t.arena {translator.arena()}
%define k4t.name {Tag}

%code requires {
#include "lr/span_text.h"
#include "lr/token_roles.h"
#include "base/text_place.h"
namespace k4t {
class NumberedTranslator;
}
}

%code {
#include "lr/markers.h"
#include "lr/translation.h"
#include "numbered/numbered_translator.h"

#define YYLLOC_DEFAULT(Current, Rhs, N) K4T_TEXT_PLACE_DEFAULT(Current, Rhs, N)

namespace {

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

/* What each token is to the glue, the translator and the diagnostics. */
%code provides {
namespace k4t {
inline constexpr TokenRoles kTagTokens = {
    {TAG_COMMENT, kTag | kCarriesText},
    {TEXT_CHAR, kCarriesText},
    {TEXT_NEWLINE, kCarriesText},
    {TAG_BEGIN, kTag | kOpensBlock | kOpensStructure},
    {TAG_END, kTag | kClosesBlock},
    {TAG_BEGIN_COMMENTED, kTag | kCarriesText | kOpensBlock | kOpensStructure},
};
}  // namespace k4t
}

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
