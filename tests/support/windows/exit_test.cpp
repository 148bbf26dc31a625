// What a test leaves running for the exit of its test program.  A thread
// that is still starting when the process exits can crash it; GoogleTest
// starts one for a thread's first trace or failure unless the test entry
// started it before the tests (thread_watcher.h).  Run alone (as ctest runs
// each test), a test sees the first touch of the main thread itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/windows/thread_watcher.h"

namespace k4t::test_support {
namespace {

using ::testing::IsEmpty;

TEST(TestProgramExit, FirstTraceOfTheMainThreadStartsNoThread) {
  const std::optional<std::vector<DWORD>> before = ProcessThreadIds();
  ASSERT_TRUE(before) << "the threads of this process cannot be listed";
  { SCOPED_TRACE("the first trace of this test"); }
  const std::optional<std::vector<DWORD>> started = ThreadsStartedSince(*before);
  ASSERT_TRUE(started) << "the threads of this process cannot be listed";
  EXPECT_THAT(*started, IsEmpty())
      << "a trace started a thread: a test that traces at its end leaves the process exiting while that "
         "thread starts (the test entry starts GoogleTest's watcher of the main thread before the tests)";
}

}  // namespace
}  // namespace k4t::test_support
