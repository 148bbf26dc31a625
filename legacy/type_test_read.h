// What the file-type test read of a file it refused, so that why can be told
// without reading the file again (a pipe or a FIFO can be read only once).
#pragma once

#include <string>

namespace k4t {

struct TypeTestRead {
  std::string open_error;  // the file could not be opened: why (nothing read)
  std::string start;       // the characters the test read (at most 50)
  int read_error = 0;      // errno of a read that failed, or 0
  bool ended_at_ctrl_z = false;
};

}  // namespace k4t
