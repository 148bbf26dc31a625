// A thread that leaves nothing of itself behind once joined.  The C
// library keeps the stacks of ended threads for new ones; under a limit on
// the address space (ulimit -v) that room would be missing to the thread
// that goes on alone, so on POSIX a worker runs on a stack of its own
// making that goes with the join.
#pragma once

#include <functional>
#include <memory>

namespace k4t {

class WorkerThread {
 public:
  // Starts `work` on a new thread; throws std::system_error when no thread
  // can be had (no memory for its stack, too many threads).
  explicit WorkerThread(std::function<void()> work);
  ~WorkerThread();  // joins
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Join();

 private:
  struct Thread;
  std::unique_ptr<Thread> thread_;
};

}  // namespace k4t
