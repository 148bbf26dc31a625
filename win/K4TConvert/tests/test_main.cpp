// Test entry: an application object named after this test program, so the
// framework's module state (instance, resources, app name) is set as in the
// real program.
//
// Before any test, GoogleTest's watcher of the main thread is started and
// waited for (tests/support/windows/thread_watcher.h says why).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <objbase.h>

#include <cstdio>
#include <string>

#include "tests/support/windows/thread_watcher.h"
#include "win/framework/win_app.h"


int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  const std::string watcher_problem = k4t::test_support::StartMainThreadWatcher();
  if (!watcher_problem.empty()) {
    std::fprintf(stderr, "GoogleTest's watcher of the main thread: %s\n", watcher_problem.c_str());
    return 1;
  }
  static CWinApp app;
  app.InitModule(::GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
  ::CoInitialize(nullptr);
  const int result = RUN_ALL_TESTS();
  ::CoUninitialize();
  return result;
}
