// The folders outputs are made in, as descriptors: a folder held for a batch
// is opened once and used for every output in it, so that a later change of
// its path (renamed, replaced by a symbolic link) cannot redirect the run.
#pragma once

#include <string>

namespace k4t::posix {

void HoldOutputFolder(const std::string& folder);
void ReleaseOutputFolder(const std::string& folder);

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

 private:
  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace k4t::posix
