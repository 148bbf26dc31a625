#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

#include "io/address_space.h"

namespace k4t::address_space {
namespace {

constexpr int kPrivate = MAP_PRIVATE | MAP_ANONYMOUS;
// A text's first megabyte is committed in small pages (a small file touches
// little memory); past it, in whole huge pages where the system has them:
// 2 MiB are filled in one step, where 512 small pages cost a fault each.
constexpr size_t kSmallPagesPart = size_t{1} << 20;
constexpr size_t kHugePage = size_t{2} << 20;
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

size_t PageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

size_t LargestReservation() {
  static const size_t largest = [] {
    size_t most = sizeof(void*) >= 8 ? kAmpleReservation : size_t{256} << 20;
    // Under a limit on the address space (ulimit -v) a reservation takes an
    // eighth of it at most, leaving the rest to the run's other needs.
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur / 8 < most)
      most = static_cast<size_t>(limit.rlim_cur / 8);
    return most;
  }();
  return largest;
}

size_t CommitEnd(size_t end) {
  if (end <= kSmallPagesPart) return RoundUp(end, PageSize());
  return kSmallPagesPart + RoundUp(end - kSmallPagesPart, kHugePage);
}

char* Reserve(size_t bytes) {
  // One huge page more, so that the part past the first megabyte can start
  // on a huge page's boundary; what is not used of it goes back at once.
  const size_t mapped = bytes + kHugePage;
  void* at = mmap(nullptr, mapped, PROT_NONE, kPrivate | MAP_NORESERVE, -1, 0);
  if (at == MAP_FAILED) {
    at = mmap(nullptr, bytes, PROT_NONE, kPrivate | MAP_NORESERVE, -1, 0);
    return at == MAP_FAILED ? nullptr : static_cast<char*>(at);
  }
  char* const start = static_cast<char*>(at);
  const uintptr_t huge_from = RoundUp(reinterpret_cast<uintptr_t>(start) + kSmallPagesPart, kHugePage);
  char* const base = reinterpret_cast<char*>(huge_from - kSmallPagesPart);
  if (base > start) munmap(start, static_cast<size_t>(base - start));
  if (start + mapped > base + bytes) munmap(base + bytes, static_cast<size_t>(start + mapped - (base + bytes)));
  if (bytes > kSmallPagesPart) madvise(base + kSmallPagesPart, bytes - kSmallPagesPart, MADV_HUGEPAGE);
  return base;
}

bool Commit(char* at, size_t bytes) {
  if (mprotect(at, bytes, PROT_READ | PROT_WRITE) != 0) return false;
  // Filled right away: one call maps every page (a system without it takes
  // the pages as they are touched).
  madvise(at, bytes, MADV_POPULATE_WRITE);
  return true;
}

void Decommit(char* at, size_t bytes) {
  madvise(at, bytes, MADV_DONTNEED);
  mprotect(at, bytes, PROT_NONE);
}

void Release(char* base, size_t bytes) { munmap(base, bytes); }

}  // namespace k4t::address_space
