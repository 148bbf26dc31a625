// The numbered-tag grammar's accepted runs without a parser step per
// character.  The grammar (tag_grammar.y) stays the one definition: this
// path follows its automaton step for step in the cases it models and hands
// every other case back, so that the generated parser decides it from the
// start of the file.
#pragma once

#include <cstddef>
#include <vector>

#include "common/span_text.h"
#include "common/translation.h"
#include "convert/tag_scanner.h"

namespace k4t {

// Where one block's begin tag and end tag stand in the scanner's text
// (each with the blanks in front of it).
struct BlockTags {
  size_t begin_start, begin_end;
  size_t end_start, end_end;
};

// Reads the scanner's tokens (runs of text characters as one token each)
// and, if the grammar accepts the input, stores the text that its start
// rule writes in *translation.  kHandBack on a syntax error or a stack
// overflow: what the parser has read by then is still buffered, and the
// parser is run over it from the start.
//
// The stack depth is kept exactly as the automaton holds it: one entry for
// the start state; per open block one for its begin tag; one per item of
// each open list; a run of L text characters peaks at L entries over that,
// then its reductions leave one item; an end tag is shifted over the begin
// tag and the reduced list (three entries), which then reduce to one item.
// With `blocks`, every block closed is listed there, in closing order.
FastPathResult RunNumberedFastPath(TagScanner& scanner, SpanArena& arena, SpanText* translation,
                                   std::vector<BlockTags>* blocks = nullptr);

}  // namespace k4t
