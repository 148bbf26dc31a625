// Offsets into a decoded text turned into editor places.
#pragma once

#include <cstddef>
#include <string_view>

#include "diagnostics/diagnostic.h"

namespace k4t {

// The place of byte `offset` of `text` (offset == size: just after the last
// byte).  Lines are counted by line feeds, columns in bytes.
Place PlaceAt(std::string_view text, size_t offset);

// `offset` moved past blanks and tabs (a tag's match starts with them).
size_t SkipBlanks(std::string_view text, size_t offset);

}  // namespace k4t
