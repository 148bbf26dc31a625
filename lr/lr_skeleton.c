# The grammars' skeleton: Bison's own yacc.c, and after the generated parser
# what the table-driven engine (lr/lr_engine.h) needs of the grammar: the
# parser's tables as constant expressions, and one function that runs a
# rule's action code, expanded from the same rules as the parser's.  The
# grammar keeps locations (%locations): each stack entry knows where its
# symbol began, in the engine as in the parser.  A grammar built without
# this skeleton has no engine, and a grammar's action that needs the
# parser's own frame (YYERROR, YYACCEPT, yylen, ...) does not compile here:
# either way the build fails instead of running an engine that differs from
# the parser.
#
# Every grammar of this skeleton has fixed stacks of k4t::kParserStackLimit
# entries (lr/stack_limit.h): YYINITDEPTH and YYMAXDEPTH are that.
#
# A grammar tells the skeleton, by %define:
#   k4t.text_token {TOKEN}   the token whose runs the scanner hands over as
#                            one (a character of text)
#   k4t.arena {EXPRESSION}   how its actions name the run's k4t::SpanArena
#   k4t.name {NAME}          (optional) the name of its entry points; then
#                            its one %parse-param is its translator (the
#                            lexer's parameter too), a k4t::TranslatorBase
#                            (lr/translator_base.h), and the skeleton
#                            writes the glue between the two:
#     in the header   kNAMEEnd, RunNAMEGrammar, RunNAMEEngine,
#                     CheckNAMEEngineTables, NAMESymbolToken (k4t::)
#     before yyparse  yylex and yyerror over the translator
#     after yyparse   those functions, the engine's lexer a
#                     k4t::TranslatorLexer (lr/translator_base.h)
#   The grammar states its tokens' roles as k4t::kNAMETokens (a
#   k4t::TokenRoles, lr/token_roles.h) next to its %token lines; the glue
#   gives a token its text as value where the table says it carries one.
#
# The rule the engine rests on.  The engine folds a segment of a text run
# into one action call (lr/lr_engine.h, FoldOf): the rule a state loops on
# (kLoopRule) runs once over the text of a whole segment, and a
# right-recursive list rule whose first value is such a segment (kListRule)
# runs once for all of the segment's entries.  That gives the parser's text
# only where those actions are plain concatenation of their values in
# order.  So the skeleton reads each rule's action (k4t_action_kind):
#   $$ = $1;                        a copy (so is a rule of one symbol with
#                                   no action: yacc.c's default)
#   $$ = <arena>.Join ($1, $2);     concatenation, <arena> as k4t.arena says
# (blanks do not matter, anything else is neither), and for every rule of the
# grammar a static_assert holds FoldsPlainly: a rule the engine folds must
# be a copy (kLoopRule) or concatenation (kListRule).  The message names the
# rule by its place in the grammar and its text, and the build of the
# grammar fails there.

# The Bison this skeleton needs: it reads Bison's own internals of this
# version (cmake/Grammar.cmake reads the number from this line).
m4_define([k4t_bison_version], [3.8])
m4_define([k4t_running_bison],
          m4_ifdef([b4_version_string], [b4_version_string], [b4_version]))
m4_if(m4_version_compare(k4t_running_bison, k4t_bison_version), [-1],
      [b4_fatal([[lr/lr_skeleton.c needs Bison %s or later, this is Bison %s]],
                k4t_bison_version, k4t_running_bison)])

m4_ifdef([b4_epilogue],
         [m4_define([k4t_grammar_epilogue], m4_defn([b4_epilogue]))],
         [m4_define([k4t_grammar_epilogue], [])])

m4_define([k4t_text_token], [b4_percent_define_get([[k4t.text_token]])])
m4_define([k4t_arena], [b4_percent_define_get([[k4t.arena]])])

# k4t_blankless(TEXT): TEXT without blanks, quoted piece by piece so that
# its commas and parentheses stay text.
m4_define([k4t_blankless],
[m4_bpatsubst([$1], [[
 	]*\([^
 	]+\)[
 	]*], [[\1]])])

# k4t_action_form(STATEMENTS): a rule's action as the classification reads
# it: expanded with $$ as k4t_lhs and $i of a rule of n symbols as
# k4t_rhs_n_i, without its line directive and without blanks.
m4_define([k4t_value_name], [[k4t_rhs_$1_$2]])
m4_define([k4t_action_form],
[m4_pushdef([b4_syncline], [])dnl
m4_pushdef([b4_lhs_value], [[k4t_lhs]])dnl
m4_pushdef([b4_rhs_value], m4_defn([k4t_value_name]))dnl
k4t_blankless(m4_expand(m4_bpatsubst([$1], [b4_syncline([^)]*)dnl], [])))dnl
m4_popdef([b4_rhs_value], [b4_lhs_value], [b4_syncline])])

# k4t_action_kind(STATEMENTS): the action's k4t::LrActionKind.
m4_define([k4t_action_kind],
[m4_case(k4t_action_form([$1]),
         [{k4t_lhs=k4t_rhs_1_1;}], [k4t::kLrCopiesFirst],
         [{k4t_lhs=]k4t_blankless(k4t_arena)[.Join(k4t_rhs_2_1,k4t_rhs_2_2);}], [k4t::kLrJoinsInOrder],
         [k4t::kLrOtherAction])])

# k4t_action_kind_case(LABEL, STATEMENTS): a rule's kind, read in place of
# b4_case.
m4_define([k4t_action_kind_case],
[[      case $1: return ]k4t_action_kind([$2])[;
]])

# k4t_item(TABLE, N): element N (from 0) of a table (b4_r1, b4_rline, ...).
m4_define([k4t_item], [m4_eval(m4_argn(m4_eval([$2] + 1), m4_unquote($1)))])

# k4t_rule_text(RULE): "lhs: rhs..." of a rule, from the tables.
m4_define([k4t_rhs_text],
[m4_if(k4t_item([b4_rhs], [$1]), [-1], [],
       [ b4_symbol(k4t_item([b4_rhs], [$1]), [tag])k4t_rhs_text(m4_eval([$1] + 1))])])
m4_define([k4t_rule_text],
[b4_symbol(k4t_item([b4_r1], [$1]), [tag]):k4t_rhs_text(k4t_item([b4_prhs], [$1]))])

# k4t_c_text(TEXT): TEXT inside a C string.
m4_define([k4t_c_text], [m4_bpatsubst([$1], [["\\]], [\\\&])])

# k4t_fold_assert(RULE): the build fails where the engine would fold RULE
# and its action is not what folding assumes.
m4_define([k4t_fold_assert],
[[static_assert (k4t::FoldsPlainly<]b4_prefix[engine_grammar> (]$1[),
               ]b4_file_name[ ":]k4t_item([b4_rline], [$1])[: ]k4t_c_text(k4t_rule_text([$1]))[: "
               "the fast engine takes a whole run of text through this rule at once, so its action must "
               "be plain concatenation: $][$ = ]k4t_c_text(k4t_arena)[.Join ($][1, $][2), or $][$ = $][1 "
               "in a rule of one symbol");
]])

m4_define([k4t_table], [[static constexpr ]b4_int_type_for([b4_$1])[ k$2[] = {]b4_$1[};]])

m4_define([k4t_engine_grammar],
[[
#if defined __GNUC__ && !defined __clang__
# pragma GCC diagnostic pop
#endif

#include <array>
#include <type_traits>
#include <vector>

#include "lr/lr_engine.h"
#include "lr/span_text.h"

/* The engine's view of this grammar: the tables of the parser above as
   constant expressions (the same values, from the same source) and the
   actions of its rules, as k4t::RunLrEngine reads them. */
namespace {

struct ]b4_prefix[engine_grammar
{
  using Value = ]b4_api_PREFIX[STYPE;
  using Location = ]b4_api_PREFIX[LTYPE;
  static constexpr int kFinal = YYFINAL;
  static constexpr int kLast = YYLAST;
  static constexpr int kTokens = YYNTOKENS;
  static constexpr int kStates = YYNSTATES;
  static constexpr int kRules = YYNRULES;
  static constexpr int kMaxDepth = YYMAXDEPTH;
  static constexpr int kErrorSymbol = ]b4_symbol(error, kind)[;
  static constexpr int kEofSymbol = ]b4_symbol(eof, kind)[;
  static constexpr int kTextToken = ]k4t_text_token[;]k4t_if_glue([[
  /* What each token is (the grammar's table). */
  static constexpr const k4t::TokenRoles &kTokenRoles = ]k4t_tokens[;]])[

  ]k4t_table([pact], [Pact])[
  ]k4t_table([defact], [Defact])[
  ]k4t_table([table], [Table])[
  ]k4t_table([check], [Check])[
  ]k4t_table([pgoto], [Pgoto])[
  ]k4t_table([defgoto], [Defgoto])[
  ]k4t_table([r1], [Lhs])[
  ]k4t_table([r2], [Length])[
  ]k4t_table([stos], [Accessing])[
  ]k4t_table([translate], [Translate])[
  ]k4t_table([prhs], [RhsStart])[
  ]k4t_table([rhs], [Rhs])[

  static constexpr bool PactIsDefault (int n) { return yypact_value_is_default (n); }
  static constexpr bool TableIsError (int n) { return (void) n, yytable_value_is_error (n); }
  static constexpr int Pact (int state) { return kPact[state]; }
  static constexpr int Defact (int state) { return kDefact[state]; }
  static constexpr int Table (int i) { return kTable[i]; }
  static constexpr int Check (int i) { return kCheck[i]; }
  static constexpr int Pgoto (int nonterminal) { return kPgoto[nonterminal]; }
  static constexpr int Defgoto (int nonterminal) { return kDefgoto[nonterminal]; }
  static constexpr int Lhs (int rule) { return kLhs[rule]; }
  static constexpr int Length (int rule) { return kLength[rule]; }
  /* The symbol at POSITION (from 0) of RULE's right-hand side. */
  static constexpr int RhsSymbol (int rule, int position) { return kRhs[kRhsStart[rule] + position]; }
  /* The symbol of TOKEN, as YYTRANSLATE gives it. */
  static constexpr int Symbol (int token)
  {
    return 0 <= token && token <= YYMAXUTOK ? kTranslate[token] : static_cast<int> (]b4_symbol(undef, kind)[);
  }
  /* The symbol of the entries in STATE. */
  static constexpr int Accessing (int state) { return kAccessing[state]; }
  /* Whether yacc.c destroys SYMBOL when it leaves the stack: the grammar's
     own symbols, not the end of input, the error token or $accept. */
  static bool Destroyed (int symbol)
  {
    return symbol > ]b4_symbol(undef, kind)[ && symbol != YYNTOKENS;
  }
  static const char *Name (int symbol) { return yysymbol_name (static_cast<yysymbol_kind_t> (symbol)); }
  /* Whether NAME is the name of one of the grammar's nonterminals. */
  static constexpr bool NamesNonterminal (const char *name)
  {
    constexpr const char *names[] = {]b4_tname[};
    for (int symbol = YYNTOKENS; symbol < YYNTOKENS + YYNNTS; ++symbol)
      {
        const char *a = names[symbol];
        const char *b = name;
        while (*a && *a == *b)
          ++a, ++b;
        if (*a == *b)
          return true;
      }
    return false;
  }
  /* The token code of a terminal SYMBOL (yytranslate read backwards), -1 for
     a nonterminal. */
  static int TokenCode (int symbol)
  {
    static const std::vector<int> codes = [] {
      std::vector<int> out (YYNTOKENS + YYNNTS, -1);
      for (int token = YYMAXUTOK; token >= 0; --token)
        if (Symbol (token) < YYNTOKENS)
          out[Symbol (token)] = token;
      return out;
    }();
    return codes[symbol];
  }

  /* The action of RULE: YYVSP and YYLSP point at the value and the place of
     the rule's last symbol, YYVAL and YYLOC hold the first symbol's (the
     default action) on entry. */
  static void Act (int yyn, Value *yyvsp, Value &yyval, Location *yylsp, Location &yyloc]m4_ifset([b4_parse_param], [, b4_formals(b4_parse_param)])[)
  {
    /* A join counts as concatenation because it is the run's arena's. */
    static_assert (std::is_same<std::decay<decltype (]k4t_arena[)>::type, k4t::SpanArena>::value,
                   "k4t.arena must name the run's k4t::SpanArena");
    (void) yylsp;
    (void) yyloc;
    switch (yyn)
      {
]b4_user_actions[
        default: break;
      }
  }

  /* What RULE's action does with its values (k4t::LrActionKind). */
  static constexpr int ActionKind (int rule)
  {
    switch (rule)
      {
]m4_pushdef([b4_case], m4_defn([k4t_action_kind_case]))b4_actions[]m4_popdef([b4_case])[
      default: return Length (rule) == 1 ? k4t::kLrCopiesFirst : k4t::kLrOtherAction;
      }
  }

  static void Error (]m4_ifset([b4_parse_param], [b4_formals(b4_parse_param), ])[const char *yymessage)
  {
    Location yylloc = {};
    yyerror (]b4_yyerror_args[yymessage);
  }
};

/* Each rule the engine folds does what folding assumes, and the tables fit
   the engine: checked here, as the grammar is built. */
]m4_for([k4t_rule], [2], b4_rules_number, [1], [k4t_fold_assert(k4t_rule)])[
static_assert (k4t::LrTablesFit<]b4_prefix[engine_grammar>::value, "");

}  // namespace
]])


# The glue to a translator, where the grammar names its entry points.
m4_define([k4t_if_glue], [b4_percent_define_ifdef([[k4t.name]], [$1], [$2])])
m4_define([k4t_name], [b4_percent_define_get([[k4t.name]])])
m4_define([k4t_tokens], [[k4t::k]k4t_name[Tokens]])
m4_define([k4t_translator], [b4_args(b4_parse_param)])

# In the header, after the grammar's own %code provides.
m4_define([k4t_header_glue],
[k4t_if_glue([[
#include <string>

/* The grammar's entry points (the skeleton's glue). */
namespace k4t {
// End of input, the code the scanner returns when the text is spent.
inline constexpr int k]k4t_name[End = 0;
// Runs the generated parser over the translator's scanner: 0 accepted,
// 1 syntax error, 2 parser stack overflow.
int Run]k4t_name[Grammar (]b4_formals(b4_parse_param)[);
// The same with the fast engine (lr/lr_engine.h) over this grammar's
// tables and actions, with runs of text characters as one token.
int Run]k4t_name[Engine (]b4_formals(b4_parse_param)[);
// Empty when this grammar's tables fit the fast engine, otherwise why not.
std::string Check]k4t_name[EngineTables ();
// The token code of a terminal grammar symbol, -1 for a nonterminal.
int ]k4t_name[SymbolToken (int symbol);
}  // namespace k4t
]])])

# In the implementation, after the grammar's own %code: the fixed stacks,
# and the parser's token source and error report over the translator.
m4_define([k4t_implementation_prologue],
[[
#include "lr/stack_limit.h"

/* Fixed stacks: the same limit from start to end. */
#define YYMAXDEPTH k4t::kParserStackLimit
#define YYINITDEPTH YYMAXDEPTH

/* A fixed stack is never freed, but GCC's look at yyparse's closing free
   of a stack that grew does not see that without optimisation (a debug
   build): the warning stays off up to the engine's part below. */
#if defined __GNUC__ && !defined __clang__
# pragma GCC diagnostic push
# pragma GCC diagnostic ignored "-Wfree-nonheap-object"
#endif
]k4t_if_glue([[
#include "lr/translation.h"
#include "lr/translator_base.h"

/* The parser's tokens: the translator's scanner, one character of text at
   a time; a token's value is its text where it carries one. */
static int
yylex (]b4_api_PREFIX[STYPE *yylvalp, ]b4_api_PREFIX[LTYPE *yyllocp, ]b4_formals(b4_parse_param)[)
{
  return k4t::ReadParserToken (]k4t_translator[, ]k4t_tokens[, yylvalp, &yyllocp->start);
}

/* The parser's messages, in the translator's words. */
static void
yyerror (]b4_api_PREFIX[LTYPE *, ]b4_formals(b4_parse_param)[, const char *yymessage)
{
  ]k4t_translator[.ReportError (k4t::TranslatorMessage (yymessage));
}
]])])

m4_define([k4t_percent_code_get], m4_defn([b4_percent_code_get]))
m4_define([b4_percent_code_get],
[m4_if([$#], [0], [k4t_percent_code_get[]k4t_implementation_prologue],
       $1, [provides], [k4t_percent_code_get($@)k4t_header_glue],
       [k4t_percent_code_get($@)])])

# After the engine's view of the grammar: its lexer and the entry points.
m4_define([k4t_epilogue_glue],
[k4t_if_glue([[
namespace k4t {

int Run]k4t_name[Grammar (]b4_formals(b4_parse_param)[) { return yyparse (]b4_args(b4_parse_param)[); }

int Run]k4t_name[Engine (]b4_formals(b4_parse_param)[)
{
  /* The translator's scanner, a run of text characters as one token. */
  auto lexer = LexerOf<]b4_prefix[engine_grammar> (]k4t_translator[);
  return RunLrEngine<]b4_prefix[engine_grammar> (lexer.stack (), lexer, ]k4t_translator[);
}

std::string Check]k4t_name[EngineTables () { return CheckLrTables<]b4_prefix[engine_grammar> (); }

int ]k4t_name[SymbolToken (int symbol) { return ]b4_prefix[engine_grammar::TokenCode (symbol); }

}  // namespace k4t
]])])

m4_define([b4_epilogue], [k4t_engine_grammar[]k4t_epilogue_glue[]k4t_grammar_epilogue])

m4_include(b4_skeletonsdir/[yacc.c])
