// Eight bytes tested as one word: where short texts are searched for a byte
// or two, a memchr call per search costs more than the search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace k4t::byte_words {

// Only where the compiler counts trailing zeros of a little-endian word;
// elsewhere the callers search byte by byte.
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
inline constexpr bool kAvailable = true;
#else
inline constexpr bool kAvailable = false;
#endif

inline uint64_t Load(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The top bit of every byte of `word` that is `c`, and perhaps of bytes
// above the first such (a borrow): the lowest bit set is always exact.
constexpr uint64_t BytesEqual(uint64_t word, char c) {
  const uint64_t x = word ^ (0x0101010101010101ull * static_cast<unsigned char>(c));
  return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// The offset of the first byte marked by BytesEqual (`marks` not 0).
inline size_t FirstMarked(uint64_t marks) {
#if defined(__GNUC__)
  return static_cast<size_t>(__builtin_ctzll(marks)) / 8;
#else
  size_t i = 0;
  while (!(marks & 0x80)) marks >>= 8, ++i;
  return i;
#endif
}

}  // namespace k4t::byte_words
