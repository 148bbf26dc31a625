// The temporary files a process has open right now, kept so that an
// interruption can remove them.  Fixed slots and atomics only: a signal
// handler reads the table while other threads change it.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace k4t {

class TempFileRegistry {
 public:
  constexpr TempFileRegistry() = default;
  static constexpr size_t kSlots = 128;
  static constexpr size_t kPathLength = 4096;
  // `folder` of a path that stands on its own.
  static constexpr int kNoFolder = -1;

  // A path that does not fit (too long, table full) is simply not tracked.
  // `folder` is a descriptor of the folder the path is relative to (POSIX),
  // so that the file is found even after the folder's path has changed.
  void Track(const std::string& path, int folder = kNoFolder);
  void Forget(const std::string& path, int folder = kNoFolder);

  // Calls `remove(folder, path)` for every tracked path; safe in a signal
  // handler as long as `remove` is.
  template <class Remove>
  void RemoveAll(Remove remove) {
    for (Slot& slot : slots_)
      if (slot.state.load() == kLive) remove(slot.folder, slot.path);
  }

 private:
  enum State : int { kFree = 0, kBusy = 1, kLive = 2 };
  // All zero until used: the table is constant-initialised, so a process
  // writes (and faults in) only the slots it takes, not 512 KiB at start.
  // A slot's folder and path count only while it is live.
  struct Slot {
    std::atomic<int> state{kFree};
    int folder = 0;
    char path[kPathLength] = {};
  };
  Slot slots_[kSlots];
};

}  // namespace k4t
