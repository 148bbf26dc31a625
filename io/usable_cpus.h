// How many processors this process may run on.
#pragma once

namespace k4t {

// The processors of the process's affinity mask (taskset, a container's
// cpuset, Windows' process affinity), not the number online: a run on two of
// fifteen cores sizes its thread pool for two.  At least 1.
unsigned UsableCpuCount();

}  // namespace k4t
