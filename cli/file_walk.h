// Folders as operands of check and convert: the operands become the files
// to take.  A folder is walked depth-first, the names of each folder in the
// order of their bytes; of what the walk finds only regular files that
// pass the file-type test are taken (the rest is passed over without a
// word), and no symbolic link is followed, so a walk never leaves its tree.
// A file named as an operand is taken as it is, whatever it holds.
#pragma once

#include <string>
#include <vector>

#include "io/services.h"

namespace k4t::cli {

struct Operand {
  std::string path;
  // Below the folder the walk was started from (the platform's
  // separators); empty for a file named as an operand.
  std::string below;
  bool can_read_again = false;  // a regular file
  // Not empty for a folder that could not be walked, or a link to one: the
  // whole text ("cannot read folder in src/x: Permission denied") and the
  // reason alone ("Permission denied").
  std::string failure;
  std::string reason;
};

// The files that `operands` stand for, in the order given, each folder's
// files where the folder stands.  "-" stays an operand.
// A folder that cannot be walked stands where it failed.
std::vector<Operand> FilesOfOperands(const std::vector<std::string>& operands, const Services& services);

}  // namespace k4t::cli
