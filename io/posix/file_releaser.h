// Where a replaced output's old file is let go.  Renaming an output over a
// file drops that file's last name; when nothing else holds it, the rename
// itself frees its storage (on ext4 about a fifth of a small file's
// replacement).  The output instead holds the old file open across the
// rename and hands the descriptor here, so that a thread of its own pays for
// the freeing while the run goes on.  No name leads to the old file by then:
// it is what any reader that still has it open keeps alive.
#pragma once

namespace k4t::posix {

// Closes `fd` on the releasing thread, or at once where that thread cannot
// be started or has fallen too far behind.
void ReleaseLater(int fd);

// Returns once the storage of every file handed over is freed: a write
// that finds the disk full tries once more after it.
void ReleaseHeldFilesNow();

}  // namespace k4t::posix
