/*
 * Threads claim slots by compare-and-swap, and a path is copied while its slot is busy, so a scan
 * meanwhile skips the half-written text.
 */
#include "io/temp_file_registry.h"

#include <cstring>

namespace k4t {

void TempFileRegistry::Track(const std::string& path, int folder) {
  // The terminating null needs room too: 4095 characters fit, 4096 do not.
  if (path.size() >= kPathLength) return;
  for (Slot& slot : slots_) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kBusy)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.folder = folder;
    slot.state.store(kLive);
    return;
  }
}

void TempFileRegistry::Forget(const std::string& path, int folder) {
  for (Slot& slot : slots_) {
    if (slot.state.load() != kLive || slot.folder != folder || path != slot.path) continue;
    int expected = kLive;
    // Fails if another thread took this slot first; the search then goes on, since a path tracked
    // twice holds two slots.
    if (slot.state.compare_exchange_strong(expected, kBusy)) {
      slot.state.store(kFree);
      return;
    }
  }
}

}  // namespace k4t
