#include <windows.h>

#include "io/address_space.h"

namespace k4t::address_space {

size_t PageSize() {
  static const size_t page = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<size_t>(info.dwPageSize);
  }();
  return page;
}

// A 32-bit process has 2 GiB of address space for everything: a few
// translators' reservations must fit beside the program and its heap.
size_t LargestReservation() { return sizeof(void*) >= 8 ? kAmpleReservation : size_t{256} << 20; }

// Windows sets no limit of the kind ulimit -v does (a job object's limit is
// on committed memory, which a reservation does not take).
bool Limited() { return false; }

size_t Unused() { return LargestReservation(); }

void ShareHeapUnderLimit() {}

size_t CommitEnd(size_t end) { return (end + PageSize() - 1) / PageSize() * PageSize(); }

char* Reserve(size_t bytes) {
  return static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS));
}

bool Commit(char* at, size_t bytes) {
  return VirtualAlloc(at, bytes, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void Decommit(char* at, size_t bytes) { VirtualFree(at, bytes, MEM_DECOMMIT); }

void Release(char* base, size_t) { VirtualFree(base, 0, MEM_RELEASE); }

}  // namespace k4t::address_space
