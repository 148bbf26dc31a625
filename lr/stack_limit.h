// The parsers' stack limit, the one statement of it: a push that makes the
// stack hold this many entries is an overflow.  The skeleton makes it the
// generated parsers' YYINITDEPTH and YYMAXDEPTH (fixed stacks), the engine
// reads it from there, and the diagnostics name it.
#pragma once

namespace k4t {

inline constexpr long kParserStackLimit = 30000;

}  // namespace k4t
