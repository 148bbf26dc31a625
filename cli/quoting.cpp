/*
 * Rewrites text that holds control bytes as adjoining shell words, plain stretches in '...' and
 * each control byte in its own $'...', which the shell joins back into one word.
 */
#include "cli/quoting.h"

#include <cstdio>

namespace k4t::cli {
namespace {

// Bytes from 0x80 up do not count, so UTF-8 sequences pass whole.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

std::string Escaped(unsigned char c) {
  switch (c) {
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    case 0x1B: return "\\E";
    default: {
      char octal[8];
      // Three octal digits: 0x01 becomes \001 and 0x7F becomes \177.
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      return octal;
    }
  }
}

}  // namespace

bool HasControlCharacters(const std::string& text) {
  for (char c : text)
    if (IsControl(static_cast<unsigned char>(c))) return true;
  return false;
}

std::string QuotedForShell(const std::string& text) {
  if (!HasControlCharacters(text)) return text;
  std::string quoted;
  bool in_plain = false;  // inside '...'
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsControl(c)) {
      if (in_plain) quoted += '\'';
      in_plain = false;
      quoted += "$'" + Escaped(c) + "'";
      continue;
    }
    if (!in_plain) quoted += '\'';
    in_plain = true;
    // Nothing can be escaped inside '...', so the quote closes it, adds \' and reopens it;
    // in_plain stays true.
    if (ch == '\'') quoted += "'\\''";
    else quoted += ch;
  }
  if (in_plain) quoted += '\'';
  return quoted;
}

}  // namespace k4t::cli
