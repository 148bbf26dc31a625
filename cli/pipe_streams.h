// Opening the streams of a command: "-" is standard input or output.
#pragma once

#include <string>

#include "base/error_texts.h"
#include "io/services.h"
#include "io/text_stream.h"

namespace k4t::cli {

// `console` puts standard input in binary mode.
inline Status OpenInput(const std::string& path, TextReader& in, Console& console) {
  return path == "-" ? in.ReadStdin(console) : in.Open(path);
}

// The output never replaces the input it is read from: the writer compares
// the input's identity with what the output's name reaches.  `console` puts
// standard output in binary mode.
inline Status OpenOutput(const std::string& path, TextWriter& out, const OutputSource& input, Console& console) {
  if (path != "-") return out.Open(path, input);
  out.AttachStdout(console);
  return Status::Ok();
}

// Both streams, the input first: an input that cannot be opened leaves the
// output untouched.  An output that is the file standard input comes from
// is refused before anything is read, as the batch refuses an output that
// is an input.
inline Status OpenStreams(const std::string& input, TextReader& in, const std::string& output,
                          TextWriter& out, const Services& services) {
  if (input == "-" && output != "-" && services.files.NamesStream(output, stdin))
    return Status::Fail(texts::RefusedOutputIsInput(output));
  if (Status s = OpenInput(input, in, services.console); !s) return s;
  return OpenOutput(output, out, input == "-" ? OutputSource(stdin) : in.source(), services.console);
}

}  // namespace k4t::cli
