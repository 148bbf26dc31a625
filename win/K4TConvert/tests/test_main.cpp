// Test entry: an application object named after this test program, so the
// framework's module state (instance, resources, app name) is set as in the
// real program.
//
// Before any test, the main thread's GoogleTest watcher is started and
// waited for.  On Windows, GoogleTest keeps its per-thread values (the
// SCOPED_TRACE stack, the result reporter, gMock's implicit sequence) in a
// registry that starts a thread of its own the first time a thread touches
// one of them; that thread waits for the toucher's end.  It is resumed and
// left to itself.  A test whose first trace or failure comes at its very end
// (Resources.DialogTemplate102MatchesItsTable traces each control of a table
// that takes no measurable time) had the process run exit - static
// destructors, the ending of the other threads, DLL detach - while that
// thread was still starting: in the thread attach of every DLL and of this
// program's TLS callbacks.  Now and then the process crashed at exit.
// Started here, the thread is through its start-up before the first test;
// later first touches on this thread start nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "win/K4TConvert/tests/test_support.h"
#include "win/framework/win_app.h"

namespace {

// Threads that came through their start-up while the fence below was up.
// The TLS callback fills the table in the starting thread, under the lock;
// a null event means the fence is down.
SRWLOCK g_started_lock = SRWLOCK_INIT;
HANDLE g_started_event = nullptr;  // set after each entry
DWORD g_started[32] = {};
size_t g_started_count = 0;
bool g_started_overflow = false;
// Set when the callback is called at all (for the program's own attach).
bool g_callback_in_place = false;

// This program's TLS callback.  The program comes last in a new thread's
// attach sequence, after every DLL, so a thread seen here has only its start
// routine left to enter.
void NTAPI OnThreadAttach(PVOID /*module*/, DWORD reason, PVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) g_callback_in_place = true;
  if (reason != DLL_THREAD_ATTACH) return;
  ::AcquireSRWLockExclusive(&g_started_lock);
  if (g_started_event != nullptr) {
    if (g_started_count < std::size(g_started))
      g_started[g_started_count++] = ::GetCurrentThreadId();
    else
      g_started_overflow = true;
    ::SetEvent(g_started_event);
  }
  ::ReleaseSRWLockExclusive(&g_started_lock);
}

// The linker keeps the .CRT$XL* sections in name order between the C
// runtime's first and last entry of the TLS callback list.
__attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK kThreadAttachCallback = OnThreadAttach;

enum class Start { kNotYet, kThrough, kTableFull };

Start StartOf(DWORD thread) {
  ::AcquireSRWLockExclusive(&g_started_lock);
  Start start = g_started_overflow ? Start::kTableFull : Start::kNotYet;
  if (std::find(g_started, g_started + g_started_count, thread) != g_started + g_started_count)
    start = Start::kThrough;
  ::ReleaseSRWLockExclusive(&g_started_lock);
  return start;
}

void SetFence(HANDLE event) {
  ::AcquireSRWLockExclusive(&g_started_lock);
  g_started_event = event;
  ::ReleaseSRWLockExclusive(&g_started_lock);
}

// Waits until `thread` has come through its start-up or has ended.
std::string AwaitStartUp(DWORD thread, HANDLE started_event) {
  HANDLE handle = ::OpenThread(SYNCHRONIZE, FALSE, thread);
  if (handle == nullptr) return {};  // it has ended already
  std::string problem;
  for (Start start = StartOf(thread); start != Start::kThrough; start = StartOf(thread)) {
    if (start == Start::kTableFull) {
      problem = "more threads started than the start-up table holds";
      break;
    }
    const HANDLE waits[] = {started_event, handle};
    const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (woke == WAIT_OBJECT_0 + 1) break;  // ended on its way
    if (woke != WAIT_OBJECT_0) {
      problem = "waiting for thread " + std::to_string(thread) + " failed with error " +
                std::to_string(::GetLastError());
      break;
    }
  }
  ::CloseHandle(handle);
  return problem;
}

// Touches the main thread's per-thread state of GoogleTest and waits until
// every thread that this started is through its start-up.  Empty when done,
// else what went wrong.
std::string StartMainThreadWatcher() {
  if (!g_callback_in_place) return "the program's TLS callback was not called, so no thread start can be seen";
  const std::optional<std::vector<DWORD>> before = k4t::apptest::ProcessThreadIds();
  if (!before) return "the threads of this process cannot be listed";
  HANDLE started_event = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (started_event == nullptr) return "no event: error " + std::to_string(::GetLastError());
  SetFence(started_event);
  { ::testing::ScopedTrace first_touch(__FILE__, __LINE__, "the main thread's first trace"); }
  std::string problem;
  const std::optional<std::vector<DWORD>> started = k4t::apptest::ThreadsStartedSince(*before);
  if (!started) problem = "the threads of this process cannot be listed";
  for (DWORD thread : started.value_or(std::vector<DWORD>{})) {
    if (!problem.empty()) break;
    problem = AwaitStartUp(thread, started_event);
  }
  SetFence(nullptr);
  ::CloseHandle(started_event);
  return problem;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  const std::string watcher_problem = StartMainThreadWatcher();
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
