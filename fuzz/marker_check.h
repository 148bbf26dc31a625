// The shape every translation must have, checked on the bytes as stored
// (CR LF line ends): the header line first, the outer opener second, and
// openers and closers that pair up like parentheses with the outer block
// closing at the very end.  Only valid while every "VarnoKIT" in the output
// comes from the translator itself (the caller makes sure the input has no
// 'V' at all).
#pragma once

#include <functional>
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

// One translation: its result and the bytes it wrote.
struct Outcome {
  int result;
  std::string output;
};

// Checks the shape of what `translate` makes of `input`; for an input with a
// 'V', on its V-free copy, whose result must agree.  Aborts on a fault.
void CheckTranslation(const std::string& input, Translator kind,
                      const std::function<Outcome(std::string)>& translate);

}  // namespace k4t::fuzz
