/*
 * Wraps thread creation in a change of the caller's signal mask, undone before returning.
 */
#include "io/posix/quiet_thread.h"

#include <pthread.h>
#include <signal.h>

#include <exception>
#include <thread>
#include <utility>

namespace k4t::posix {

bool StartQuietThread(std::function<void()> run) noexcept {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);  // the new thread inherits the mask
  bool started = false;
  try {
    std::thread(std::move(run)).detach();
    started = true;
  } catch (const std::exception&) {
  }
  // Reached after a failed start too, so the caller is not left with its signals blocked.
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

}  // namespace k4t::posix
