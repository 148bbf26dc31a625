#include "cli/quoting.h"

#include <cstdint>
#include <cstdio>

namespace k4t::cli {
namespace {

bool IsAsciiControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The length of the well-formed UTF-8 sequence at text[i] (1 for ASCII),
// or 0 where none begins.  Encoded surrogates count as sequences: a Windows
// name may hold a lone one, and its bytes are no control.
size_t SequenceAt(const std::string& text, size_t i, uint32_t& code) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return code = lead, 1;
  const size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  code = lead & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3F);
  }
  constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are not UTF-8
  return code >= kLeast[n] && code <= 0x10FFFF ? n : 0;
}

// How many bytes at text[i] make one control character: 0 for none, 1 for
// an ASCII control or a C1 byte outside UTF-8, 2 for a C1 control in UTF-8.
// Otherwise `*next` is where the next character begins.
size_t ControlAt(const std::string& text, size_t i, size_t* next) {
  uint32_t code = 0;
  const size_t n = SequenceAt(text, i, code);
  if (n == 0) {
    *next = i + 1;
    const auto b = static_cast<unsigned char>(text[i]);
    return b >= 0x80 && b <= 0x9F ? 1 : 0;
  }
  *next = i + n;
  if (n == 1) return IsAsciiControl(static_cast<unsigned char>(code)) ? 1 : 0;
  return code >= 0x80 && code <= 0x9F ? n : 0;
}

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
  for (size_t i = 0, next = 0; i < text.size(); i = next)
    if (ControlAt(text, i, &next)) return true;
  return false;
}

std::string QuotedForShell(const std::string& text) {
  if (!HasControlCharacters(text)) return text;
  std::string quoted;
  bool in_plain = false;  // inside '...'
  for (size_t i = 0, next = 0; i < text.size(); i = next) {
    if (const size_t control = ControlAt(text, i, &next)) {
      if (in_plain) quoted += '\'';
      in_plain = false;
      quoted += "$'";
      for (size_t k = 0; k < control; ++k) quoted += Escaped(static_cast<unsigned char>(text[i + k]));
      quoted += '\'';
      next = i + control;
      continue;
    }
    if (!in_plain) quoted += '\'';
    in_plain = true;
    for (size_t k = i; k < next; ++k) {
      if (text[k] == '\'') quoted += "'\\''";
      else quoted += text[k];
    }
  }
  if (in_plain) quoted += '\'';
  return quoted;
}

}  // namespace k4t::cli
