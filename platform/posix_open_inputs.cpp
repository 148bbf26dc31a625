/*
 * Keeps a process-wide table from open streams to file identities, guarded by one mutex. Noting
 * adds an entry, forgetting removes it, and a lookup in between answers from the table without a
 * system call.
 */
#include <sys/stat.h>

#include <mutex>
#include <vector>

#include "platform/open_inputs.h"
#include "platform/posix_identity.h"

namespace k4t {
namespace {

struct Noted {
  std::FILE* file;
  FileIdentity id;
};

// One entry per reader with a file open: a handful, one per thread.
std::mutex g_lock;
std::vector<Noted>& NotedInputs() {
  static std::vector<Noted> inputs;
  return inputs;
}

}  // namespace

bool NoteOpenedInput(std::FILE* file, uint64_t* bytes) {
  struct stat status;
  // On false nothing is noted and `*bytes` is not written.
  if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *bytes = static_cast<uint64_t>(status.st_size);
  std::lock_guard<std::mutex> hold(g_lock);
  NotedInputs().push_back({file, posix::IdentityOfStatus(status)});
  return true;
}

void ForgetOpenedInput(std::FILE* file) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::vector<Noted>& inputs = NotedInputs();
  for (size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i].file != file) continue;
    // Order does not matter, so the last entry fills the gap and nothing is shifted.
    inputs[i] = inputs.back();
    inputs.pop_back();
    return;
  }
}

// Leaves `id` unchanged when the stream is not in the table.
bool OpenedInputIdentity(std::FILE* file, FileIdentity& id) {
  std::lock_guard<std::mutex> hold(g_lock);
  for (const Noted& noted : NotedInputs()) {
    if (noted.file != file) continue;
    id = noted.id;
    return true;
  }
  return false;
}

}  // namespace k4t
