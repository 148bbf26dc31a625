// The folders outputs are made in, as descriptors: a folder held for a batch
// is opened once and used for every output in it, so that a later change of
// its path (renamed, replaced by a symbolic link) cannot redirect the run.
// A held folder also keeps the names it had when it was held, so that an
// output under a name that was free then is made without a look first:
// linking it in finds out anyway if the name has been taken since.
#pragma once

#include <string>

namespace k4t::posix {

void HoldOutputFolder(const std::string& folder);
void ReleaseOutputFolder(const std::string& folder);

// False only for a name in a held folder that was not there when it was
// held and that no output of this process has taken since.
bool MayExist(const std::string& path);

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
  // See MayExist; true for a folder that is not held.
  bool MayHold(const std::string& name) const;
  // An output now has `name`.
  void Taken(const std::string& name) const;

 private:
  int fd_ = -1;
  bool owned_ = false;
  std::string key_;
};

}  // namespace k4t::posix
