// Text for a Windows console: k4t's UTF-8 as UTF-16.  A byte that does not
// begin a well-formed UTF-8 sequence stands for itself as Latin-1 (as the
// check report takes such bytes), so that nothing printed is dropped.
// Encoded surrogates pass as they are: a Windows name may hold a lone one.
#pragma once

#include <string>
#include <string_view>

namespace k4t::cli {

std::u16string ConsoleText(std::string_view utf8);

// The end of the piece of `utf8` that begins at `at`: at most `limit` bytes
// (limit >= 4), and no UTF-8 sequence cut in two, so that the pieces'
// ConsoleText put together is the whole text's.
size_t ConsolePieceEnd(std::string_view utf8, size_t at, size_t limit);

}  // namespace k4t::cli
