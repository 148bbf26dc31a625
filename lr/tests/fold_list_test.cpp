// The grammar of lr/tests/grammars/comma_list.y with plain concatenation in
// its list rule (lr/CMakeLists.txt makes it; the grammar as it stands does
// not build): the rules the engine folds over a run of characters give the
// parser's text, however the run is split.
#include <gtest/gtest.h>

#include <string>

#include "lr/fold_plain.tab.h"

namespace {

TEST(FoldedRules, PlainConcatenationGivesTheParsersText) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"one character", "a"},
      {"a short run", "abc"},
      {"a run of thousands", std::string(20000, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(c.text == fold_test::TranslateList(c.text, false));
    EXPECT_TRUE(c.text == fold_test::TranslateList(c.text, true));
  }
  EXPECT_EQ("error", fold_test::TranslateList("", true));
  EXPECT_EQ("error", fold_test::TranslateList("", false));
}

}  // namespace
