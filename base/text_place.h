// Where a grammar symbol stands: the offset of its first character in the
// scanner's decoded text.  The grammars' location type, so that the parser's
// stack knows where each of its entries began.
#pragma once

#include <cstddef>
#include <type_traits>

namespace k4t {

struct TextPlace {
  size_t start;
};
// Left uninitialised in a parser's location stack, like the values.
static_assert(std::is_trivially_default_constructible_v<TextPlace>);

}  // namespace k4t

// A rule's place is that of its first symbol (the grammars have no empty
// rules; an empty one would take the place of the symbol before it).
#define K4T_TEXT_PLACE_DEFAULT(Current, Rhs, N) \
  do {                                          \
    (Current).start = (Rhs)[(N) ? 1 : 0].start; \
  } while (0)
