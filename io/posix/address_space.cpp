#include <fcntl.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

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

// The limit on the address space as the process started (ulimit -v), or
// RLIM_INFINITY.
rlim_t AddressSpaceLimit() {
  static const rlim_t limit = [] {
    rlimit got{};
    return getrlimit(RLIMIT_AS, &got) == 0 ? got.rlim_cur : RLIM_INFINITY;
  }();
  return limit;
}

// The bytes of address space the process has mapped now, which is what the
// limit is held against; 0 where that cannot be told.
size_t Mapped() {
#ifdef __linux__
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[128];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  // The first number: the pages of the whole address space.
  return static_cast<size_t>(std::strtoull(text, nullptr, 10)) * PageSize();
#else
  return 0;
#endif
}

}  // namespace

size_t PageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

size_t LargestReservation() {
  static const size_t largest = [] {
    const size_t most = sizeof(void*) >= 8 ? kAmpleReservation : size_t{256} << 20;
    const rlim_t limit = AddressSpaceLimit();
    return limit != RLIM_INFINITY && limit < most ? static_cast<size_t>(limit) : most;
  }();
  return largest;
}

bool Limited() { return AddressSpaceLimit() != RLIM_INFINITY; }

size_t Unused() {
  if (!Limited()) return LargestReservation();
  const size_t limit = LargestReservation();
  const size_t mapped = Mapped();
  // Where the mappings cannot be counted, an eighth of the limit: room for
  // a text that leaves the run's other needs theirs.
  if (mapped == 0) return limit / 8;
  return limit > mapped ? limit - mapped : 0;
}

void ShareHeapUnderLimit() {
#if defined(__GLIBC__)
  if (Limited()) mallopt(M_ARENA_MAX, 1);
#endif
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
