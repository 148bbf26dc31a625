// Test entry: an application object named after this test program, so the
// framework's module state (instance, resources, app name) is set as in the
// real program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <objbase.h>

#include "win/framework/win_app.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  static CWinApp app;
  app.InitModule(::GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
  ::CoInitialize(nullptr);
  const int result = RUN_ALL_TESTS();
  ::CoUninitialize();
  return result;
}
