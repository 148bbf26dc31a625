// A grammar's token table: a code has the roles its row gives it and no
// other, and codes outside the table (the end of input, unknown or out of
// range) have none.
#include <gtest/gtest.h>

#include "lr/token_roles.h"

namespace k4t {
namespace {

constexpr TokenRoles kRoles = {
    {260, kTag | kOpensBlock},
    {261, kCarriesText},
    {511, kTag},
};

TEST(TokenRoles, ACodeHasTheRolesOfItsRowAlone) {
  static_assert(kRoles.Is(260, kTag) && kRoles.Is(260, kOpensBlock));
  static_assert(kRoles.Is(260, kCarriesText | kOpensBlock));
  static_assert(!kRoles.Is(260, kCarriesText));
  static_assert(kRoles.Is(261, kCarriesText) && !kRoles.Is(261, kTag));
  static_assert(kRoles.Is(511, kTag));
  for (const int code : {0, 259, 262, -1, TokenRoles::kCodes, 100000}) {
    EXPECT_FALSE(kRoles.Is(code, ~0u)) << code;
  }
}

}  // namespace
}  // namespace k4t
