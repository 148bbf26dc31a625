#include "io/text_region.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "io/address_space.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define K4T_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define K4T_ASAN 1
#endif
#ifdef K4T_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace k4t {
namespace {

// Commits grow with the text (so a small file touches little memory) up to
// a step that keeps what is committed but unused small beside the text.
constexpr size_t kFirstCommit = 64 * 1024;
constexpr size_t kLargestCommitStep = 1024 * 1024;
// A reservation that cannot be had is asked for again at half the size,
// down to this.
constexpr size_t kSmallestReservation = 1024 * 1024;
// Room beyond a file's size for what it may have grown by when it is read.
constexpr size_t kFileSlack = 16 * 1024 * 1024;
// What a text of unknown size leaves, under a limit on the address space,
// of what the limit leaves the process: the rest of the run's memory (the
// translation's values, the output's buffers), as much as a file's
// reservation holds beyond the file.
constexpr size_t kRestOfRun = kFileSlack;

size_t RoundUp(size_t bytes, size_t page) { return (bytes + page - 1) & ~(page - 1); }

// The first reservation of a text whose size is not known.
size_t UsualReservation() {
  if (!address_space::Limited()) return address_space::LargestReservation();
  const size_t unused = address_space::Unused();
  return unused > 2 * kRestOfRun ? unused - kRestOfRun : unused / 2;
}

}  // namespace

TextRegion::~TextRegion() { Release(); }

void TextRegion::Release() {
  if (!base_) return;
  Unpoison(0, committed_);  // the address space may serve others afterwards
  address_space::Release(base_, reserved_);
  base_ = nullptr;
  reserved_ = committed_ = size_ = 0;
}

bool TextRegion::Scarce() {
  return address_space::Limited() || address_space::LargestReservation() < address_space::kAmpleReservation;
}

void TextRegion::ReserveFor(uint64_t bytes) {
  if (size_ != 0 || bytes >= SIZE_MAX / 2) return;
  const size_t want = RoundUp(static_cast<size_t>(bytes) + kFileSlack, address_space::PageSize());
  // Under a limit, a reservation kept from a larger text would hold address
  // space that this run needs for other things: a run's room does not
  // depend on the files before it (nor on another thread's).
  if (address_space::Limited() ? base_ && reserved_ == want
                               : base_ ? reserved_ >= want : address_space::LargestReservation() >= want)
    return;
  // A new reservation of the file's size; without one, Grow takes the
  // usual one.
  Release();
  base_ = address_space::Reserve(want);
  if (base_) reserved_ = want;
}

void TextRegion::ReserveForUnknownSize() {
  // What the limit leaves is measured when the text starts.
  if (size_ == 0 && address_space::Limited()) Release();
}

char* TextRegion::Grow(size_t more, size_t* room) {
  if (!base_) {
    const size_t page = address_space::PageSize();
    for (size_t want = UsualReservation(); want >= kSmallestReservation && !base_; want /= 2) {
      reserved_ = RoundUp(want, page);
      base_ = address_space::Reserve(reserved_);
    }
    if (!base_) {
      reserved_ = 0;
      throw std::bad_alloc();
    }
  }
  more = std::min(more, reserved_ - size_);
  if (more == 0) throw std::bad_alloc();  // the text fills the whole reservation
  if (size_ + more > committed_) {
    const size_t step = std::clamp(committed_, kFirstCommit, kLargestCommitStep);
    const size_t want = std::min(reserved_, address_space::CommitEnd(std::max(size_ + more, committed_ + step)));
    if (!address_space::Commit(base_ + committed_, want - committed_)) throw std::bad_alloc();
    committed_ = want;
  }
  Unpoison(size_, more);
  *room = more;
  return base_ + size_;
}

void TextRegion::Extend(size_t bytes) {
  size_ += bytes;
  Poison();
}

void TextRegion::Clear(size_t kept) {
  size_ = 0;
  const size_t keep = std::min(committed_, RoundUp(kept, address_space::PageSize()));
  if (committed_ > keep) {
    Unpoison(keep, committed_ - keep);
    address_space::Decommit(base_ + keep, committed_ - keep);
    committed_ = keep;
  }
  Poison();
}

void TextRegion::Unpoison(size_t from, size_t bytes) {
#ifdef K4T_ASAN
  if (bytes) ASAN_UNPOISON_MEMORY_REGION(base_ + from, bytes);
#else
  (void)from;
  (void)bytes;
#endif
}

void TextRegion::Poison() {
#ifdef K4T_ASAN
  // Reading past the text is reading what no input gave: the sanitizer
  // tells it even where the bytes are committed.
  if (committed_ > size_) ASAN_POISON_MEMORY_REGION(base_ + size_, committed_ - size_);
#endif
}

}  // namespace k4t
