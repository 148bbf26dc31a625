/*
 * Replaces the global operator new and delete so that the size of each block is added to a running
 * total when handed out and subtracted when released, with the highest total kept beside it. Both
 * sides ask the allocator for the block's size, so a block leaves the total with the amount it
 * entered with.
 */
#include "bench/heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace k4t::bench {
namespace {

std::atomic<size_t> g_in_use{0};
std::atomic<size_t> g_peak{0};

void Count(void* p) {
  if (!p) return;
  // The usable size can exceed the requested one. It is taken because plain delete is not told the
  // requested size, and both sides must agree.
  const size_t size = malloc_usable_size(p);
  const size_t now = g_in_use.fetch_add(size, std::memory_order_relaxed) + size;
  size_t peak = g_peak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
  // has stored one at least as high.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

void Uncount(void* p) {
  if (p) g_in_use.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

void* Allocate(size_t size) {
  // malloc(0) may return null, which would be taken for exhausted memory, while operator new must
  // return a non-null pointer even for size 0.
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}

void* AllocateAligned(size_t size, std::align_val_t align) {
  const size_t a = static_cast<size_t>(align);
  // aligned_alloc wants a multiple of the alignment: 100 bytes at alignment 64 become 128.
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (!p) throw std::bad_alloc();
  Count(p);
  return p;
}

void Release(void* p) {
  // The size has to be read before free, as the block may not be touched afterwards.
  Uncount(p);
  std::free(p);
}

}  // namespace

size_t HeapInUse() { return g_in_use.load(std::memory_order_relaxed); }
size_t HeapPeak() { return g_peak.load(std::memory_order_relaxed); }
// The new peak starts at the present level, not at 0, since blocks already held still count.
void ResetHeapPeak() { g_peak.store(HeapInUse(), std::memory_order_relaxed); }

}  // namespace k4t::bench

using k4t::bench::Allocate;
using k4t::bench::AllocateAligned;
using k4t::bench::Release;

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](size_t size, std::align_val_t align) { return AllocateAligned(size, align); }

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
// Blocks from aligned_alloc are returned with plain free, so the aligned forms need no path of
// their own.
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
