// Address space reserved once and made usable from the front as it is
// needed, so that what is stored in it never moves (io/text_region.h).
// POSIX: mmap/mprotect-style mappings; Win32: VirtualAlloc.
#pragma once

#include <cstddef>

namespace k4t::address_space {

// The granularity of Commit and Decommit (a power of two).
size_t PageSize();
// What a 64-bit process reserves: more than any input it could hold.
inline constexpr size_t kAmpleReservation = size_t{1} << (sizeof(size_t) >= 8 ? 36 : 30);
// The most a reservation should take: kAmpleReservation in a 64-bit
// process, less where address space is scarce (a 32-bit process, a limit
// on it).
size_t LargestReservation();
// True under a limit on the process's address space (ulimit -v): whatever
// one text reserves, the rest of the run (and the other texts of a batch)
// cannot have.
bool Limited();
// How much address space the process may still take: under a limit, the
// limit less what the process has mapped now; LargestReservation() where
// there is none.
size_t Unused();
// Under a limit, makes the threads of the process share one heap: the C
// library would give each thread a heap of its own that reserves 64 MiB
// of address space and keeps it for the life of the process, so that a
// run on several threads would have less room than one on a single
// thread, even after its other threads have ended.  Before threads start.
void ShareHeapUnderLimit();
// Where a commit that must reach `end` (an offset into a reservation) had
// best end: at least `end`, rounded to what the system commits well.
size_t CommitEnd(size_t end);
// `bytes` (a multiple of PageSize()) of inaccessible address space, or null.
char* Reserve(size_t bytes);
// Makes [at, at + bytes) of a reservation readable and writable, zero-filled.
bool Commit(char* at, size_t bytes);
// Gives the memory of [at, at + bytes) back; the range stays reserved.
void Decommit(char* at, size_t bytes);
// Gives a whole reservation back.
void Release(char* base, size_t bytes);

}  // namespace k4t::address_space
