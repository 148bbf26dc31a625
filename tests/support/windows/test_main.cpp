// The entry of every Windows test program (instead of gtest_main): GoogleTest's
// watcher of the main thread is started and waited for before any test
// (thread_watcher.h says why), then the tests run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/windows/thread_watcher.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  const std::string problem = k4t::test_support::StartMainThreadWatcher();
  if (!problem.empty()) {
    std::fprintf(stderr, "GoogleTest's watcher of the main thread: %s\n", problem.c_str());
    return 1;
  }
  return RUN_ALL_TESTS();
}
