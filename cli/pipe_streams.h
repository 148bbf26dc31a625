// Opening the streams of a command: "-" is standard input or output.
#pragma once

#include <string>

#include "common/text_stream.h"

namespace k4t::cli {

// Standard input is taken in whole here, before the output is opened.
inline Status OpenInput(const std::string& path, TextReader& in) {
  return path == "-" ? in.ReadStdin() : in.Open(path);
}

inline Status OpenOutput(const std::string& path, TextWriter& out) {
  if (path != "-") return out.Open(path);
  out.AttachStdout();
  return Status::Ok();
}

// Both streams, the input first: an input that cannot be opened leaves the
// output untouched.
inline Status OpenStreams(const std::string& input, TextReader& in, const std::string& output,
                          TextWriter& out) {
  if (Status s = OpenInput(input, in); !s) return s;
  return OpenOutput(output, out);
}

}  // namespace k4t::cli
