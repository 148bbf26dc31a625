#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

#include "platform/address_space.h"

namespace k4t::address_space {
namespace {

constexpr int kPrivate = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_POPULATE
// Committed pages are filled right away: one call maps them all, where
// touching them one by one costs a page fault each.
constexpr int kPopulate = MAP_POPULATE;
#else
constexpr int kPopulate = 0;
#endif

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

char* Reserve(size_t bytes) {
  void* at = mmap(nullptr, bytes, PROT_NONE, kPrivate | MAP_NORESERVE, -1, 0);
  return at == MAP_FAILED ? nullptr : static_cast<char*>(at);
}

bool Commit(char* at, size_t bytes) {
  return mmap(at, bytes, PROT_READ | PROT_WRITE, kPrivate | MAP_FIXED | kPopulate, -1, 0) != MAP_FAILED;
}

void Decommit(char* at, size_t bytes) {
  // A fresh inaccessible mapping over the range drops its pages.
  mmap(at, bytes, PROT_NONE, kPrivate | MAP_FIXED | MAP_NORESERVE, -1, 0);
}

void Release(char* base, size_t bytes) { munmap(base, bytes); }

}  // namespace k4t::address_space
