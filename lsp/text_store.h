// Bytes of one message or one document's text, held where they do not move
// while they are not resized: small ones on the heap, large ones in pages
// of their own (huge pages where the system has them), which are filled in
// one step rather than by a fault per page and go back to the system as
// soon as the store goes.  A message's body becomes its document's text in
// place: the store is handed over, not copied.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace k4t::lsp {

class TextStore {
 public:
  TextStore() = default;
  explicit TextStore(std::string_view bytes);
  ~TextStore() { Release(); }
  TextStore(TextStore&& other) noexcept { Take(other); }
  TextStore& operator=(TextStore&& other) noexcept {
    if (this != &other) {
      Release();
      Take(other);
    }
    return *this;
  }
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // What the store holds without growing.
  size_t capacity() const { return committed_; }
  std::string_view view() const { return {data_, size_}; }

  // `bytes` bytes, those kept that were there (the rest unset).  The bytes
  // move only when the room kept for growing is used up.  Throws
  // std::bad_alloc.
  void Resize(size_t bytes);
  // [from, to) replaced by `with` (which must not lie in this store).
  void Replace(size_t from, size_t to, std::string_view with);
  // Drops the bytes from `bytes` on, and the memory behind them.
  void Truncate(size_t bytes);

 private:
  void Take(TextStore& other);
  void Release();
  // Makes room for `bytes` (the size stays).
  void Reserve(size_t bytes);

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t committed_ = 0;  // usable bytes at data_
  size_t reserved_ = 0;   // mapped: the address space kept at data_; 0 on the heap
};

}  // namespace k4t::lsp
