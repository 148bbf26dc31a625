// The legacy grammar's accepted runs without a parser step per character.
// The grammar (legacy_grammar.y) stays the one definition: this path
// follows its automaton in the cases it models and hands every other case
// back (any token where the parser would report an error, any push that
// would reach the stack limit), so that the generated parser decides it,
// with its error texts and its error recovery, from the start of the file.
#pragma once

#include "common/span_text.h"
#include "common/translation.h"
#include "prep/legacy_scanner.h"

namespace k4t {

// Reads the scanner's tokens (runs of source characters as one token each)
// and, if the grammar accepts the input without an error, stores the text
// that its start rule writes in *translation.  On kHandBack what has been
// read is still buffered and no token past the one the parser would stop at
// has been read.
//
// The stack depth is kept exactly as the automaton holds it.  The grammar's
// lists are right-recursive, so every element of an open sequence stays on
// the stack until the sequence ends: one entry for the start state; one per
// open opener (block tag, "/*", K tag); one per source character, per
// closed element and per comment line of an open list.  At its closer a
// sequence reduces to one entry, the closer is shifted over the opener and
// the sequence (a caption's lines count as one more), and the three or four
// entries reduce to one element.
FastPathResult RunLegacyFastPath(LegacyScanner& scanner, SpanArena& arena, SpanText* translation);

}  // namespace k4t
