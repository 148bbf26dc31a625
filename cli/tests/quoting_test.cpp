// Names on a terminal: which hold control characters, and their shell
// quoting, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "cli/quoting.h"

namespace k4t::cli {
namespace {

// The cut, overlong and lone-byte rows check that a failed sequence is given up one byte at a
// time: in a, E2, 9B the lead needs three bytes but only two are left, so E2 stays plain and 9B is
// judged alone, giving $'\233'.
TEST(Quoting, ControlCharactersOfBothRangesAreQuoted) {
  const struct {
    const char* what;
    // A std::string, not a char pointer, so that the NUL row keeps all three of its bytes.
    std::string name;
    std::string shown;
  } cases[] = {
      {"plain ASCII", "a b.k4t", "a b.k4t"},
      {"UTF-8 letters", "Z\xC3\xA4hler \xE6\x97\xA5.k4t", "Z\xC3\xA4hler \xE6\x97\xA5.k4t"},
      {"a byte that is no control, not UTF-8", "a\xE4.k4t", "a\xE4.k4t"},
      {"an encoded surrogate (a Windows name)", "a\xED\xA0\x80.k4t", "a\xED\xA0\x80.k4t"},
      {"0x9B inside a UTF-8 character", "a\xE2\x80\x9B.k4t", "a\xE2\x80\x9B.k4t"},
      {"a line feed", "x\ny.k4t", "'x'$'\\n''y.k4t'"},
      {"ESC and BEL", "\x1b]0;t\x07.k4t", "$'\\E'']0;t'$'\\a''.k4t'"},
      {"DEL", "a\x7f", "'a'$'\\177'"},
      {"NUL inside", std::string("a\0b", 3), "'a'$'\\000''b'"},
      {"a quote beside a control", "it's\t", "'it'\\''s'$'\\t'"},
      {"C1 CSI in UTF-8", "a\xC2\x9B" "2J.k4t", "'a'$'\\302\\233''2J.k4t'"},
      {"C1 NEL and U+009F in UTF-8", "\xC2\x85\xC2\x9F", "$'\\302\\205'$'\\302\\237'"},
      {"a lone CSI byte", "a\x9B" "2J.k4t", "'a'$'\\233''2J.k4t'"},
      {"a lone 0x80", "\x80", "$'\\200'"},
      {"0x9B after a cut sequence", "a\xE2\x9B", "'a\xE2'$'\\233'"},
      {"0x9B after an overlong lead", "\xC0\x9B", "'\xC0'$'\\233'"},
      {"an overlong C1 form", "\xE0\x82\x9B", "'\xE0'$'\\202'$'\\233'"},
      {"U+00A0 is no control", "a\xC2\xA0" "b", "a\xC2\xA0" "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuotedForShell(c.name), c.shown) << c.what;
    // The rows need no flag of their own: quoting adds characters wherever it applies, so a name
    // holds a control exactly when `shown` differs from it.
    EXPECT_EQ(HasControlCharacters(c.name), c.shown != c.name) << c.what;
  }
}

}  // namespace
}  // namespace k4t::cli
