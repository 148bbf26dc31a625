#include "tests/support/windows/thread_watcher.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <iterator>

namespace k4t::test_support {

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
}  // namespace

std::string StartMainThreadWatcher() {
  if (!g_callback_in_place) return "the program's TLS callback was not called, so no thread start can be seen";
  const std::optional<std::vector<DWORD>> before = ProcessThreadIds();
  if (!before) return "the threads of this process cannot be listed";
  HANDLE started_event = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (started_event == nullptr) return "no event: error " + std::to_string(::GetLastError());
  SetFence(started_event);
  { ::testing::ScopedTrace first_touch(__FILE__, __LINE__, "the main thread's first trace"); }
  std::string problem;
  const std::optional<std::vector<DWORD>> started = ThreadsStartedSince(*before);
  if (!started) problem = "the threads of this process cannot be listed";
  for (DWORD thread : started.value_or(std::vector<DWORD>{})) {
    if (!problem.empty()) break;
    problem = AwaitStartUp(thread, started_event);
  }
  SetFence(nullptr);
  ::CloseHandle(started_event);
  return problem;
}

std::optional<std::vector<DWORD>> ProcessThreadIds() {
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return std::nullopt;
  const DWORD process = ::GetCurrentProcessId();
  std::vector<DWORD> ids;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Thread32First(snapshot, &entry); more; more = ::Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == process) ids.push_back(entry.th32ThreadID);
  ::CloseHandle(snapshot);
  // A list without the calling thread is no list of this process.
  if (std::find(ids.begin(), ids.end(), ::GetCurrentThreadId()) == ids.end()) return std::nullopt;
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::optional<std::vector<DWORD>> ThreadsStartedSince(const std::vector<DWORD>& before) {
  const std::optional<std::vector<DWORD>> now = ProcessThreadIds();
  if (!now) return std::nullopt;
  std::vector<DWORD> started;
  std::set_difference(now->begin(), now->end(), before.begin(), before.end(), std::back_inserter(started));
  return started;
}

}  // namespace k4t::test_support
