// The status of the files a TextReader has open, taken once when each is
// opened: the size of a regular file (read up to it), and on POSIX its
// identity, which an output made from it is checked against while it stays
// open, without asking the system again.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/services.h"

namespace k4t {

// Takes the status of `file`, just opened; true (and its size) for a
// regular file, which stays known until ForgetOpenedInput.
bool NoteOpenedInput(std::FILE* file, uint64_t* bytes);
// Before `file` is closed: its number may name another file afterwards.
void ForgetOpenedInput(std::FILE* file);

// The identity of a regular file noted above and not forgotten yet.
bool OpenedInputIdentity(std::FILE* file, FileIdentity& id);

}  // namespace k4t
