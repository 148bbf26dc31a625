/*
 * Holds a text buffer that grows either on the heap or inside a reserved address range whose pages
 * are committed step by step. Every growth goes through Reserve, which changes the room but not
 * the size; its callers set the size afterwards. A nonzero reserved_ marks the mapped form, and
 * release, growth and trimming branch on it.
 */
#include "lsp/text_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "io/address_space.h"

namespace k4t::lsp {
namespace {

// Stores at least this large get pages of their own.
constexpr size_t kMappedFrom = size_t{1} << 20;

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

TextStore::TextStore(std::string_view bytes) {
  Resize(bytes.size());
  if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
}

// Overwrites the fields without freeing them, so this store must own nothing when it is called.
// Zeroing the source keeps its destructor from freeing the same block.
void TextStore::Take(TextStore& other) {
  data_ = other.data_;
  size_ = other.size_;
  committed_ = other.committed_;
  reserved_ = other.reserved_;
  other.data_ = nullptr;
  other.size_ = other.committed_ = other.reserved_ = 0;
}

void TextStore::Release() {
  if (reserved_) address_space::Release(data_, reserved_);
  else delete[] data_;
  data_ = nullptr;
  size_ = committed_ = reserved_ = 0;
}

void TextStore::Reserve(size_t bytes) {
  if (bytes <= committed_) return;
  if (reserved_ && bytes <= reserved_) {
    // More of the address space kept for growing: nothing moves.
    const size_t step = std::min(committed_, size_t{16} << 20);
    // Committed room doubles up to 16 MiB a step: one byte past 2 MiB asks for 4 MiB, one past 40
    // MiB for 56 MiB.
    const size_t end = std::min(reserved_, address_space::CommitEnd(std::max(bytes, committed_ + step)));
    if (!address_space::Commit(data_ + committed_, end - committed_)) throw std::bad_alloc();
    committed_ = end;
    return;
  }
  TextStore grown;
  if (bytes >= kMappedFrom) {
    // Address space for growing by half again (not memory: it is filled
    // only as it is used), unless the process is short of it.
    const size_t page = address_space::PageSize();
    size_t want = RoundUp(bytes, page);
    if (!address_space::Limited()) want = RoundUp(bytes + std::max(bytes / 2, kMappedFrom), page);
    char* base = address_space::Reserve(want);
    if (!base && want > RoundUp(bytes, page)) {
      want = RoundUp(bytes, page);
      base = address_space::Reserve(want);
    }
    if (!base) throw std::bad_alloc();
    grown.data_ = base;
    grown.reserved_ = want;
    const size_t end = std::min(want, address_space::CommitEnd(bytes));
    if (!address_space::Commit(base, end)) throw std::bad_alloc();  // `grown` gives it back
    grown.committed_ = end;
  } else {
    // Doubling stays below the mapping threshold: 601 bytes after a room of 600 get 1200.
    const size_t room = std::max(bytes, std::min(kMappedFrom - 1, committed_ * 2));
    grown.data_ = new char[room];
    grown.committed_ = room;
  }
  // The old block stays intact until the move below, so a failed allocation loses nothing.
  if (size_) std::memcpy(grown.data_, data_, size_);
  grown.size_ = size_;
  *this = std::move(grown);
}

void TextStore::Resize(size_t bytes) {
  Reserve(bytes);
  size_ = bytes;
}

void TextStore::Replace(size_t from, size_t to, std::string_view with) {
  from = std::min(from, size_);
  // A `to` before `from` becomes an insertion at `from`.
  to = std::clamp(to, from, size_);
  const size_t old_size = size_;
  const size_t new_size = old_size - (to - from) + with.size();
  Reserve(new_size);
  // The tail moves first, or a longer `with` would overwrite it.
  if (to != from + with.size() && old_size > to)
    std::memmove(data_ + from + with.size(), data_ + to, old_size - to);
  if (!with.empty()) std::memcpy(data_ + from, with.data(), with.size());
  size_ = new_size;
  // The slack avoids trimming after every small cut: 1 MiB of text keeps up to 3 MiB committed.
  if (reserved_ && committed_ > 2 * new_size + kMappedFrom) Truncate(new_size);
}

void TextStore::Truncate(size_t bytes) {
  size_ = std::min(size_, bytes);
  if (!reserved_) return;
  const size_t keep = std::min(committed_, address_space::CommitEnd(size_));
  if (keep < committed_) {
    address_space::Decommit(data_ + keep, committed_ - keep);
    committed_ = keep;
  }
}

}  // namespace k4t::lsp
