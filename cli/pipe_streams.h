// Opening the streams of a command: "-" is standard input or output.
#pragma once

#include <string>

#include "common/text_stream.h"

namespace k4t::cli {

inline Status OpenInput(const std::string& path, TextReader& in) {
  if (path != "-") return in.Open(path);
  in.AttachStdin();
  return Status::Ok();
}

inline Status OpenOutput(const std::string& path, TextWriter& out) {
  if (path != "-") return out.Open(path);
  out.AttachStdout();
  return Status::Ok();
}

}  // namespace k4t::cli
