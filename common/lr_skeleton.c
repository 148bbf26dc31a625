# The grammars' skeleton: Bison's own yacc.c, and after the generated parser
# what the table-driven engine (common/lr_engine.h) needs of the grammar: the
# parser's tables and one function that runs a rule's action code, expanded
# from the same rules as the parser's.  A grammar built without this skeleton
# has no engine, and a grammar's action that needs the parser's own frame
# (YYERROR, YYACCEPT, yylen, ...) does not compile here: either way the build
# fails instead of running an engine that differs from the parser.

m4_ifdef([b4_epilogue],
         [m4_define([k4t_grammar_epilogue], m4_defn([b4_epilogue]))],
         [m4_define([k4t_grammar_epilogue], [])])

m4_define([k4t_engine_grammar],
[[
/* The engine's view of this grammar: the tables of the parser above and the
   actions of its rules, as k4t::RunLrEngine reads them. */
namespace {

struct ]b4_prefix[engine_grammar
{
  using Value = ]b4_api_PREFIX[STYPE;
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

  /* The action of RULE: YYVSP points at the value of the rule's last
     symbol, YYVAL holds the first symbol's value (the default action) on
     entry. */
  static void Act (int yyn, Value *yyvsp, Value &yyval]m4_ifset([b4_parse_param], [, b4_formals(b4_parse_param)])[)
  {
    switch (yyn)
      {
]b4_user_actions[
        default: break;
      }
  }

  static void Error (]m4_ifset([b4_parse_param], [b4_formals(b4_parse_param), ])[const char *yymessage)
  {
    yyerror (]b4_yyerror_args[yymessage);
  }
};

}  // namespace
]])

m4_define([b4_epilogue], [k4t_engine_grammar[]k4t_grammar_epilogue])

m4_include(b4_skeletonsdir/[yacc.c])
