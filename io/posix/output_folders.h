// The folders outputs are made in, as descriptors: a folder held for a batch
// is opened once and used for every output in it, so that a later change of
// its path (renamed, replaced by a symbolic link) cannot redirect the run.
// A held folder also keeps the names it had when it was held, so that an
// output under a name that was free then is made without a look first:
// linking it in finds out anyway if the name has been taken since.
//
// An output gets a hidden name of this process (HiddenName) only for the
// moment before it is renamed over the file it replaces, or, where the file
// system has no files without a name, while it is written.  A run ended
// then by SIGKILL (or a crash, or a power cut) leaves the hidden file
// behind; the next batch into the folder removes it when it holds the
// folder (see HoldOutputFolder).
#pragma once

#include <sys/stat.h>

#include <string>

#include "io/file_system.h"

namespace k4t::posix {

// A short hidden name, unique per process and call, that carries the
// process's id: ".k4t<pid>-<n>.tmp".  It fits in any folder where the
// output's own name fits.
std::string HiddenName();

// Holding a folder lists it once; among its names, the hidden files that
// processes no longer running left there (no process has the id in the
// name) are removed where they are this user's own regular files.  Those of
// live processes and of other users stay.
void HoldOutputFolder(const std::string& folder);
void ReleaseOutputFolder(const std::string& folder);

// The identity of `path` (a link followed) when its folder is held, looked
// up relative to the folder as it was held: 1, or 0 (errno set) for no file,
// without a look for a name that was not there when the folder was held and
// that no output of this process has taken since; -1 when the folder is not
// held.  What the name was is kept for the output this thread opens under
// it next (OutputFolder::Look), which then needs no look of its own.
int IdentityInHeldFolder(const std::string& path, FileIdentity& id);

// The descriptor of the folder `folder` (a path; empty: the current one):
// the held one, or one opened for this object alone.
class OutputFolder {
 public:
  explicit OutputFolder(const std::string& folder);
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // -1 (errno set) when the folder cannot be opened.
  int fd() const { return fd_; }
  // The status of `name` (a link not followed); false (errno 0) for no
  // file.  Without a look when this thread's IdentityInHeldFolder just
  // looked at it, or when the folder is held and the name was not there.
  bool Look(const std::string& name, struct stat& st) const;
  // An output now has `name`.
  void Taken(const std::string& name) const;
  // A file without a name in the folder, made ahead (O_TMPFILE, O_WRONLY,
  // mode 0666 less the umask) for an output of a held folder, or -1.  The
  // caller owns the descriptor.
  int TakeUnnamed() const;

 private:
  int fd_ = -1;
  bool owned_ = false;
  std::string key_;
};

}  // namespace k4t::posix
