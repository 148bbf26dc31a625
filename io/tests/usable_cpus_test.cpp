// The default number of jobs follows the processors the process may use.
#include "io/usable_cpus.h"

#include <gtest/gtest.h>

#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace k4t {
namespace {

TEST(UsableCpusTest, FollowsTheAffinityMaskNotTheProcessorsOnline) {
#ifdef _WIN32
  DWORD_PTR process_mask = 0, system_mask = 0;
  ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask));
  DWORD_PTR lowest = process_mask & (~process_mask + 1);
  ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), lowest));
  EXPECT_EQ(1u, UsableCpuCount());
  ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), process_mask));
#else
  // The mask is a thread's: narrow it in a thread of its own.
  unsigned seen = 0;
  std::thread narrowed([&] {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(0, ::sched_getaffinity(0, sizeof all, &all));
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(0, ::sched_setaffinity(0, sizeof one, &one));
    seen = UsableCpuCount();
  });
  narrowed.join();
  EXPECT_EQ(1u, seen);
#endif
  EXPECT_GE(UsableCpuCount(), 1u);
}

}  // namespace
}  // namespace k4t
