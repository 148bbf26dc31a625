// Storage for a text that grows at its end and never moves: one reserved
// range of address space, committed from the front as the text fills it.
// A pointer into the text stays valid until Clear or the region's end, so
// spans and the scanners' pointers can be kept across every read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace k4t {

class TextRegion {
 public:
  TextRegion() = default;
  ~TextRegion();
  TextRegion(const TextRegion&) = delete;
  TextRegion& operator=(const TextRegion&) = delete;

  // The text's first byte: the same address for the region's whole life
  // (never null; an empty text before the first Grow).
  const char* data() const { return base_ ? base_ : &kEmpty; }
  size_t size() const { return size_; }
  // Room for at least `more` bytes after the text, at most `more` counted
  // from the end of the reservation; returns where they go (the end of the
  // text) and how many fit in *room.  Throws std::bad_alloc when nothing
  // fits (no address space or memory left).
  char* Grow(size_t more, size_t* room);
  // The text is now `bytes` longer (the first of them were written at the
  // address Grow returned).
  void Extend(size_t bytes);
  // Forgets the text; keeps `kept` bytes of memory committed for the next
  // one and gives the rest back.
  void Clear(size_t kept);
  // True where the usual reservation may be too small for a large file (a
  // 32-bit process, a limit on the address space): worth ReserveFor and
  // ReserveForUnknownSize.
  static bool Scarce();
  // Before a text is read into the region: makes its reservation hold
  // `bytes` (a file's size) and some more, if it can.  Under a limit on the
  // address space the reservation is of that size exactly, whatever the
  // texts before it took.
  void ReserveFor(uint64_t bytes);
  // Before a text of unknown size (a pipe) is read into the region: under
  // a limit on the address space, the text gets what the limit leaves the
  // process at its first Grow, less a margin for the rest of the run, so
  // that a pipe holds what a file of its size would; elsewhere the usual
  // reservation.
  void ReserveForUnknownSize();

 private:
  // Marks the committed bytes after the text for AddressSanitizer, and
  // takes the mark off bytes about to be written or given back.
  void Poison();
  void Unpoison(size_t from, size_t bytes);
  void Release();

  static constexpr char kEmpty = '\0';
  char* base_ = nullptr;
  size_t reserved_ = 0;
  size_t committed_ = 0;
  size_t size_ = 0;
};

}  // namespace k4t
