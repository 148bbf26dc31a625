// The process and its standard streams as the command-line tool sees them:
// binary mode, whether a stream is a terminal, and the set-up of a
// command-line process.
#pragma once

#include <cstdio>

namespace k4t {

class Console {
 public:
  virtual ~Console() = default;

  // Bytes pass through `stream` unchanged (no text mode of the C library).
  virtual void SetBinaryMode(std::FILE* stream) = 0;
  virtual bool IsTerminal(std::FILE* stream) = 0;
  // For the command-line tool: arms the removal of the temporary files that
  // FileSystem::TrackTempFile registers when the process is interrupted
  // (the process then ends as the interruption asks), and makes a closed
  // pipe or a file size limit a write error with its reason instead of a
  // silent end.
  virtual void PrepareCommandLineProcess() = 0;
};

}  // namespace k4t
