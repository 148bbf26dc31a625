#include "io/posix/file_releaser.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "io/posix/quiet_thread.h"

namespace k4t::posix {
namespace {

class FileReleaser {
 public:
  FileReleaser() : most_pending_(MostPending()) { pending_.reserve(most_pending_); }

  void Release(int fd) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (pending_.size() < most_pending_ && Started()) {
        pending_.push_back(fd);
        if (pending_.size() == 1 || pending_.size() == Batch()) wake_.notify_one();
        return;
      }
    }
    ::close(fd);
  }

  void ReleaseAllNow() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return !closing_; });
    for (int fd : pending_) ::close(fd);
    pending_.clear();
  }

 private:
  // Bounds the descriptors held, and the storage not yet freed, when the
  // thread falls behind: a small share of what the process may open, so
  // that the run's own files always find a number.
  static size_t MostPending() {
    struct rlimit files;
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
    return static_cast<size_t>(std::min<rlim_t>(64, files.rlim_cur / 16));
  }

  // The thread is woken for the first file and then for a batch of them, or
  // after a short while, not for each one.
  static constexpr std::chrono::milliseconds kGathering{20};
  size_t Batch() const { return std::min<size_t>(8, most_pending_); }

  // Under the lock: the thread, started once (quiet_thread.h).
  bool Started() {
    if (state_ == State::kNotYet) {
      // Without one (a memory limit) each file is closed in place.
      state_ = StartQuietThread([this] { Run(); }) ? State::kRunning : State::kUnavailable;
    }
    return state_ == State::kRunning;
  }

  void Run() {
    std::vector<int> closing;
    closing.reserve(most_pending_);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !pending_.empty(); });
      wake_.wait_for(lock, kGathering, [this] { return pending_.size() >= Batch(); });
      closing.swap(pending_);
      closing_ = true;
      lock.unlock();
      for (int fd : closing) ::close(fd);
      closing.clear();
      lock.lock();
      closing_ = false;
      done_.notify_all();
    }
  }

  enum class State { kNotYet, kRunning, kUnavailable };
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;  // the thread has closed what it took
  bool closing_ = false;
  const size_t most_pending_;
  std::vector<int> pending_;
  State state_ = State::kNotYet;
};

FileReleaser& Releaser() {
  // Never destroyed: the thread may still wait on it while the process ends,
  // and the system closes what is left then.
  static FileReleaser* const releaser = new FileReleaser;
  return *releaser;
}

}  // namespace

void ReleaseLater(int fd) { Releaser().Release(fd); }

void ReleaseHeldFilesNow() { Releaser().ReleaseAllNow(); }

}  // namespace k4t::posix
