# The grammars' skeleton: Bison's own yacc.c, and after the generated parser
# what the table-driven engine (lr/lr_engine.h) needs of the grammar: the
# parser's tables and one function that runs a rule's action code, expanded
# from the same rules as the parser's.  The grammar keeps locations
# (%locations): each stack entry knows where its symbol began, in the engine
# as in the parser.  A grammar built without this skeleton
# has no engine, and a grammar's action that needs the parser's own frame
# (YYERROR, YYACCEPT, yylen, ...) does not compile here: either way the build
# fails instead of running an engine that differs from the parser.

m4_ifdef([b4_epilogue],
         [m4_define([k4t_grammar_epilogue], m4_defn([b4_epilogue]))],
         [m4_define([k4t_grammar_epilogue], [])])

# k4t_copies_first(STATEMENTS): 1 when a rule's action is `$$ = $1;` and
# nothing else, 0 otherwise.  The action is expanded with its values as
# plain names and without its line directive, then compared with that form
# with all blanks dropped: any other action (and any other way of writing
# it) counts as one that does more.
m4_define([k4t_value_name], [[k4t_rhs_$1_$2]])
m4_define([k4t_copies_first],
[m4_pushdef([b4_syncline], [])dnl
m4_pushdef([b4_lhs_value], [[k4t_lhs]])dnl
m4_pushdef([b4_rhs_value], m4_defn([k4t_value_name]))dnl
m4_if(m4_bpatsubst(m4_expand(m4_bpatsubst([$1], [b4_syncline([^)]*)dnl], [])), [[
 	]+], []), [{k4t_lhs=k4t_rhs_1_1;}], [1], [0])dnl
m4_popdef([b4_rhs_value], [b4_lhs_value], [b4_syncline])])

# k4t_copies_first_case(LABEL, STATEMENTS): the label of a rule whose action
# only copies its value, read in place of b4_case.
m4_define([k4t_copies_first_case],
[m4_if(k4t_copies_first([$2]), [1], [[ || rule == $1]])])

m4_define([k4t_engine_grammar],
[[
/* The engine's view of this grammar: the tables of the parser above and the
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

  static bool PactIsDefault (int n) { return yypact_value_is_default (n); }
  static bool TableIsError (int n) { (void) n; return yytable_value_is_error (n); }
  static int Pact (int state) { return yypact[state]; }
  static int Defact (int state) { return yydefact[state]; }
  static int Table (int i) { return yytable[i]; }
  static int Check (int i) { return yycheck[i]; }
  static int Pgoto (int nonterminal) { return yypgoto[nonterminal]; }
  static int Defgoto (int nonterminal) { return yydefgoto[nonterminal]; }
  static int Lhs (int rule) { return yyr1[rule]; }
  static int Length (int rule) { return yyr2[rule]; }
  static int Symbol (int token) { return YYTRANSLATE (token); }
  /* The symbol of the entries in STATE. */
  static int Accessing (int state) { return yystos[state]; }
  /* Whether yacc.c destroys SYMBOL when it leaves the stack: the grammar's
     own symbols, not the end of input, the error token or $accept. */
  static bool Destroyed (int symbol)
  {
    return symbol > ]b4_symbol(undef, kind)[ && symbol != YYNTOKENS;
  }
  static const char *Name (int symbol) { return yysymbol_name (static_cast<yysymbol_kind_t> (symbol)); }
  /* The token code of a terminal SYMBOL (yytranslate read backwards), -1 for
     a nonterminal. */
  static int TokenCode (int symbol)
  {
    static const std::vector<int> codes = [] {
      std::vector<int> out (YYNTOKENS + YYNNTS, -1);
      for (int token = YYMAXUTOK; token >= 0; --token)
        if (YYTRANSLATE (token) < YYNTOKENS)
          out[YYTRANSLATE (token)] = token;
      return out;
    }();
    return codes[symbol];
  }

  /* The action of RULE: YYVSP and YYLSP point at the value and the place of
     the rule's last symbol, YYVAL and YYLOC hold the first symbol's (the
     default action) on entry. */
  static void Act (int yyn, Value *yyvsp, Value &yyval, Location *yylsp, Location &yyloc]m4_ifset([b4_parse_param], [, b4_formals(b4_parse_param)])[)
  {
    (void) yylsp;
    (void) yyloc;
    switch (yyn)
      {
]b4_user_actions[
        default: break;
      }
  }

  /* Whether RULE's action only copies its one value ($$ = $1): the engine
     leaves the value where it is instead of running the action. */
  static bool CopiesFirst (int rule)
  {
    (void) rule;
    return false]m4_pushdef([b4_case], m4_defn([k4t_copies_first_case]))b4_actions[]m4_popdef([b4_case])[;
  }

  static void Error (]m4_ifset([b4_parse_param], [b4_formals(b4_parse_param), ])[const char *yymessage)
  {
    Location yylloc = {};
    yyerror (]b4_yyerror_args[yymessage);
  }
};

}  // namespace
]])

m4_define([b4_epilogue], [k4t_engine_grammar[]k4t_grammar_epilogue])

m4_include(b4_skeletonsdir/[yacc.c])
