/*
 * Counts the bits of the affinity mask the system reports, or takes the standard library's figure
 * when no mask can be had.
 */
#include "io/usable_cpus.h"

#include <algorithm>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace k4t {

unsigned UsableCpuCount() {
#ifdef _WIN32
  DWORD_PTR process_mask = 0, system_mask = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask) && process_mask != 0) {
    unsigned count = 0;
    // Each pass clears the lowest set bit: 1010, 1000, 0 makes 2.
    for (; process_mask != 0; process_mask &= process_mask - 1) ++count;
    return count;
  }
#elif defined(CPU_COUNT)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  // hardware_concurrency may return 0 for unknown, hence the floor.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace k4t
