// Token codes of the legacy scanner, shared with the legacy grammar.
#pragma once

namespace k4t {

enum LegacyToken : int {
  kLegacyEnd = 0,
  TAG_DASH_NUMBER = 257,
  TAG_DASH = 258,
  TAG_LANGUAGE = 259,
  TAG_T = 260,
  TAG_I = 261,
  TAG_O = 262,
  TAG_E = 263,
  TAG_A = 264,
  TAG_COMMENT_LINE = 265,
  TAG_F = 266,
  TAG_C = 267,
  TAG_K = 268,
  TAG_L = 269,
  TAG_U = 270,
  COMMENT_OPEN = 271,
  COMMENT_CLOSE = 272,
  SOURCE_CHAR = 273,
};

}  // namespace k4t
