// GoogleTest's per-thread state on Windows, started before the tests.
//
// GoogleTest keeps its per-thread values (the SCOPED_TRACE stack, the
// result reporter, gMock's implicit sequence) in a registry that starts a
// thread of its own the first time a thread touches one of them; that
// thread waits for the toucher's end, and nothing waits for it to be
// through its own start-up.  A test whose first trace or failure comes at
// its very end had the process run exit (static destructors, the ending of
// the other threads, DLL detach) while that thread was still in the thread
// attach of every DLL: now and then the process crashed at exit.  Every
// Windows test program starts that thread for its main thread before the
// tests and waits until it is through (tests/support/windows/test_main.cpp).
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace k4t::test_support {

// Touches the main thread's per-thread state of GoogleTest and waits, with
// no time limit and no polling, until every thread that this started is
// through its start-up (or has ended).  Empty when done, else what went
// wrong.
std::string StartMainThreadWatcher();

// The ids of this process's threads, sorted; none if the system cannot list
// them.
std::optional<std::vector<DWORD>> ProcessThreadIds();
// The threads of this process now that `before` (sorted) did not hold.
std::optional<std::vector<DWORD>> ThreadsStartedSince(const std::vector<DWORD>& before);

}  // namespace k4t::test_support
