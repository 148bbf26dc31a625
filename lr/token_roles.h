// What each token of a grammar is to the code around the grammar: which
// carry a text the actions read, which are tags, which open or close a
// block.  Each grammar states its table once, next to its %token lines
// (kLegacyTokens, kTagTokens), and the skeleton's glue, the translators and
// the diagnostics read it from there.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace k4t {

enum TokenRole : unsigned {
  // The token's value is its text, read by the grammar's actions; the
  // other tokens have an empty value.
  kCarriesText = 1u << 0,
  // A tag of the file ("/*~...*/"), as opposed to text and comment marks.
  kTag = 1u << 1,
  // Opens a block that a later tag closes.
  kOpensBlock = 1u << 2,
  // Closes the block that an opener opened.
  kClosesBlock = 1u << 3,
  // Opens a structure whose end a rule tells (TranslatorBase::Closed): a
  // block, and whatever else the grammar closes so.
  kOpensStructure = 1u << 4,
  // A line of a caption.
  kCaptionLine = 1u << 5,
};

struct TokenRoleEntry {
  int code;
  unsigned roles;
};

// The roles of a grammar's token codes (below kCodes), looked up in one
// step.  A code not in the table has no role (the end of input among them).
class TokenRoles {
 public:
  static constexpr int kCodes = 512;

  constexpr TokenRoles(std::initializer_list<TokenRoleEntry> entries) {
    for (const TokenRoleEntry& entry : entries) {
      // A code out of range makes the table no constant: the build fails.
      if (entry.code <= 0 || entry.code >= kCodes) throw "a token code out of the table's range";
      roles_[entry.code] = static_cast<uint8_t>(entry.roles);
    }
  }

  constexpr bool Is(int code, unsigned role) const {
    return code >= 0 && code < kCodes && (roles_[code] & role) != 0;
  }

 private:
  uint8_t roles_[kCodes] = {};
};

}  // namespace k4t
