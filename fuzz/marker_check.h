// The shape every translation must have, checked on the bytes as stored
// (CR LF line ends): the header line first, the outer opener second, and
// openers and closers that pair up like parentheses with the outer block
// closing at the very end.  Only valid while every "VarnoKIT" in the output
// comes from the translator itself (the caller makes sure the input has no
// 'V' at all).
#pragma once

#include <string>
#include <string_view>

namespace k4t::fuzz {

enum class Translator { kLegacy, kNumbered };

// Empty when the output is well-formed, else what is wrong with it.
std::string CheckMarkers(std::string_view output, Translator kind);

// The input with every 'V' replaced by 'W': neither scanner gives either
// letter a role of its own that the other lacks, so the translation keeps its
// shape, and no "VarnoKIT" can arise from the input's own text.
std::string WithoutV(std::string_view input);

}  // namespace k4t::fuzz
