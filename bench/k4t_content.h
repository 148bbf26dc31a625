// Generated K4T files for the benchmarks: realistic mixes of code, comments,
// blocks and comment lines, cut to an exact size.  Texts use plain line
// feeds (what the translators see after the text stream).
#pragma once

#include <cstddef>
#include <string>

namespace k4t::bench {

// A K4T file without numbered tags of exactly `characters` characters: F, A,
// I and K blocks, comment lines, ordinary comments and one-line comments.
std::string LegacyContent(size_t characters);

// A K4T file with numbered tags of exactly `characters` characters.
std::string NumberedContent(size_t characters);

// A K4T file with numbered tags of exactly `lines` lines: every code line is
// `width` characters long (tag lines are shorter).  The code sits in A blocks
// of about a hundred lines, which keeps the grammar's stack shallow however
// many lines there are.
std::string NumberedContentLines(size_t lines, size_t width);

// Number of line feeds in `text`.
size_t CountLines(const std::string& text);

}  // namespace k4t::bench
