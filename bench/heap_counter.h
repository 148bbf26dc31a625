// Heap accounting for the benchmark binary: the global operator new and
// delete are replaced (heap_counter.cpp) so that the bytes in use and their
// peak can be read around a run.  Counts what C++ code allocates; C-level
// malloc (stdio buffers) is not seen.
#pragma once

#include <cstddef>

namespace k4t::bench {

size_t HeapInUse();
size_t HeapPeak();
// Starts a new peak measurement from the bytes in use now.
void ResetHeapPeak();

// Peak heap above the level at construction, for the scope's lifetime.
class PeakHeapScope {
 public:
  PeakHeapScope() : base_(HeapInUse()) { ResetHeapPeak(); }
  size_t peak_above_base() const { return HeapPeak() - base_; }

 private:
  size_t base_;
};

}  // namespace k4t::bench
