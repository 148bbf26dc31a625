#include "io/worker_thread.h"

#include <system_error>
#include <utility>

#ifdef _WIN32
#include <thread>
#else
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace k4t {

#ifdef _WIN32

// Windows gives a thread's stack back when the thread ends.
struct WorkerThread::Thread {
  std::thread thread;
};

WorkerThread::WorkerThread(std::function<void()> work)
    : thread_(std::make_unique<Thread>(Thread{std::thread(std::move(work))})) {}

void WorkerThread::Join() {
  if (thread_->thread.joinable()) thread_->thread.join();
}

#else

namespace {

// The size a thread's stack has by default: the stack limit (ulimit -s),
// as the C library takes it.
size_t StackSize() {
  rlimit limit{};
  size_t size = size_t{8} << 20;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur >= (1u << 20))
    size = static_cast<size_t>(limit.rlim_cur);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (size + page - 1) / page * page;
}

void* Run(void* work) {
  (*static_cast<std::function<void()>*>(work))();
  return nullptr;
}

}  // namespace

struct WorkerThread::Thread {
  std::function<void()> work;
  pthread_t id{};
  bool joinable = false;
  char* stack = nullptr;  // the guard page first, then the stack
  size_t mapped = 0;
};

WorkerThread::WorkerThread(std::function<void()> work) : thread_(std::make_unique<Thread>()) {
  Thread& t = *thread_;
  t.work = std::move(work);
  const size_t guard = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t size = StackSize();
  void* at = mmap(nullptr, guard + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (at == MAP_FAILED) throw std::system_error(errno, std::generic_category());
  t.stack = static_cast<char*>(at);
  t.mapped = guard + size;
  // An overflow meets the guard page, as on a stack the library made.
  mprotect(t.stack, guard, PROT_NONE);
  pthread_attr_t attributes;
  int failed = pthread_attr_init(&attributes);
  if (failed == 0) {
    failed = pthread_attr_setstack(&attributes, t.stack + guard, size);
    if (failed == 0) failed = pthread_create(&t.id, &attributes, Run, &t.work);
    pthread_attr_destroy(&attributes);
  }
  if (failed != 0) {
    munmap(t.stack, t.mapped);
    throw std::system_error(failed, std::generic_category());
  }
  t.joinable = true;
}

void WorkerThread::Join() {
  Thread& t = *thread_;
  if (!t.joinable) return;
  pthread_join(t.id, nullptr);
  t.joinable = false;
  munmap(t.stack, t.mapped);
}

#endif

WorkerThread::~WorkerThread() { Join(); }

}  // namespace k4t
