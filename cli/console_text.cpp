#include "cli/console_text.h"

#include <algorithm>
#include <algorithm>
#include <cstdint>

namespace k4t::cli {
namespace {

// The length of the sequence that `lead` begins and the bits it carries;
// 0 for a byte that begins none.
int SequenceLength(unsigned char lead, uint32_t& bits) {
  if (lead >= 0xC2 && lead <= 0xDF) return bits = lead & 0x1F, 2;
  if (lead >= 0xE0 && lead <= 0xEF) return bits = lead & 0x0F, 3;
  if (lead >= 0xF0 && lead <= 0xF4) return bits = lead & 0x07, 4;
  return 0;
}

constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

std::u16string ConsoleText(std::string_view utf8) {
  std::u16string wide;
  wide.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    uint32_t code = lead;
    const int length = lead < 0x80 ? 1 : SequenceLength(lead, code);
    bool whole = length > 0 && i + length <= utf8.size();
    for (int k = 1; whole && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      whole = (next & 0xC0) == 0x80;
      code = code << 6 | (next & 0x3F);
    }
    if (!whole || code < kLeast[length] || code > 0x10FFFF) {
      wide.push_back(static_cast<char16_t>(lead));  // Latin-1
      ++i;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(code));
    }
    i += static_cast<size_t>(length);
  }
  return wide;
}

size_t ConsolePieceEnd(std::string_view utf8, size_t at, size_t limit) {
  size_t end = std::min(utf8.size(), at + limit);
  if (end == utf8.size()) return end;
  // A lead byte among the last three whose sequence reaches past the end
  // moves the end before it.
  for (size_t back = 1; back <= 3 && end - back > at; ++back) {
    const auto byte = static_cast<unsigned char>(utf8[end - back]);
    if (byte < 0x80) break;
    if (byte >= 0xC0) {
      const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
      if (length > back) end -= back;
      break;
    }
  }
  return end;
}

}  // namespace k4t::cli
