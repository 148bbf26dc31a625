// A detached helper thread that the process's signals never reach, so that
// their handlers run on the threads that do the work (and remove that
// work's temporary files).
#pragma once

#include <functional>

namespace k4t::posix {

// Starts `run` on a detached thread with every signal blocked; false when
// no thread can start (no thread, or no memory for one): the caller then
// does the work itself.
bool StartQuietThread(std::function<void()> run) noexcept;

}  // namespace k4t::posix
