/*
 * Checks that the marker comments of a translation nest properly, and picks the input on which
 * that can be judged. CheckTranslation runs the caller's function on the input, and again on a
 * copy without 'V' if the input has one. CheckShape passes the output to CheckMarkers, which
 * returns the fault that stopped its scan or an empty string, and aborts on a fault.
 */
#include "fuzz/marker_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace k4t::fuzz {
namespace {

constexpr std::string_view kHeader = "/* VarnoKIT V7.5 */\r\n";
constexpr std::string_view kOuterOpener = "/* VarnoKIT ( 0 */\r\n";
constexpr std::string_view kWord = "VarnoKIT";
constexpr std::string_view kOpener = "/* VarnoKIT (";
constexpr std::string_view kCloser = "/* VarnoKIT ) */";

bool StartsWithAt(std::string_view text, size_t at, std::string_view what) {
  // substr throws when its start lies past the end, so the bound comes first; a piece cut short by
  // the end compares unequal.
  return at <= text.size() && text.substr(at, what.size()) == what;
}

}  // namespace

std::string CheckMarkers(std::string_view out, Translator kind) {
  if (!StartsWithAt(out, 0, kHeader)) return "the header line is not first";
  if (!StartsWithAt(out, kHeader.size(), kOuterOpener)) return "the outer opener is not second";
  const std::string_view end_form = kind == Translator::kLegacy ? "/* VarnoKIT ) */\r\n"
                                                                : "\r\n/* VarnoKIT ) */";
  // The shortest output that passes is 21 + 20 + 18 = 59 bytes; the size test also keeps the
  // subtraction from wrapping.
  if (out.size() < kHeader.size() + kOuterOpener.size() + end_form.size() ||
      out.substr(out.size() - end_form.size()) != end_form)
    return "the output does not end with the outer closer";
  // Where the outer closer starts. In 59 bytes that is 59 - 2 - 16 = 41 for legacy, whose line end
  // follows the closer, and 59 - 16 = 43 for numbered.
  const size_t last_closer = out.size() - (kind == Translator::kLegacy ? 2 : 0) - kCloser.size();

  int depth = 1;  // the outer opener
  size_t at = kHeader.size() + kOuterOpener.size();
  for (;;) {
    const size_t word = out.find(kWord, at);
    if (word == std::string_view::npos) break;
    if (word < 3) return "marker word without its comment";
    const size_t marker = word - 3;
    if (StartsWithAt(out, marker, kCloser)) {
      if (--depth == 0 && marker != last_closer)
        return "the outer block is closed before the end, at byte " + std::to_string(marker);
      if (depth < 0) return "closer without opener";
    } else if (StartsWithAt(out, marker, kOpener) &&
               (StartsWithAt(out, marker + kOpener.size(), "0") ||
                StartsWithAt(out, marker + kOpener.size(), " 0"))) {
      if (depth == 0) return "opener after the outer block has closed";
      ++depth;
    } else {
      return "a marker word that is no opener or closer, at byte " + std::to_string(marker);
    }
    at = word + kWord.size();
  }
  // One inner opener without its closer takes depth from 1 to 2 and the final closer only back to
  // 1, which is caught here.
  if (depth != 0) return "openers and closers do not pair up (depth " + std::to_string(depth) + ")";
  return {};
}

std::string WithoutV(std::string_view input) {
  std::string copy(input);
  std::replace(copy.begin(), copy.end(), 'V', 'W');
  return copy;
}

namespace {

const char* NameOf(Translator kind) { return kind == Translator::kLegacy ? "legacy" : "numbered"; }

// Output that comes with a failing result is held to the same shape.
void CheckShape(const Outcome& outcome, Translator kind, const char* what) {
  // Only the start rule writes, and it writes the whole translation.
  if (outcome.output.empty()) return;
  const std::string wrong = CheckMarkers(outcome.output, kind);
  if (!wrong.empty()) {
    std::fprintf(stderr, "%s translation (%s, result %d): %s\n", NameOf(kind), what,
                 outcome.result, wrong.c_str());
    std::abort();
  }
}

}  // namespace

void CheckTranslation(const std::string& input, Translator kind,
                      const std::function<Outcome(std::string)>& translate) {
  const Outcome outcome = translate(input);
  if (input.find('V') == std::string::npos) {
    CheckShape(outcome, kind, "input as is");
    return;
  }
  // Only the two results are compared, since the texts may differ wherever a 'V' was copied
  // through.
  const Outcome plain = translate(WithoutV(input));
  if (plain.result != outcome.result) {
    std::fprintf(stderr, "%s translator: result %d, but %d with V replaced by W\n", NameOf(kind),
                 outcome.result, plain.result);
    std::abort();
  }
  CheckShape(plain, kind, "V replaced by W");
}

}  // namespace k4t::fuzz
