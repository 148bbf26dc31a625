// The texts of every file failure, one wording wherever it is reported (the
// pre-parser's last error text, the numbered run, k4t, the dialog's list):
// what failed, the file, and the system's reason.
#pragma once

#include <string>

namespace k4t::texts {

inline std::string CannotOpenInput(const std::string& path, const std::string& reason) {
  return "cannot open input file in " + path + ": " + reason;
}
inline std::string ReadError(const std::string& path, const std::string& reason) {
  return "read error in " + path + ": " + reason;
}
inline std::string CannotCreateOutput(const std::string& path, const std::string& reason) {
  return "cannot create output file in " + path + ": " + reason;
}
inline std::string WriteError(const std::string& path, const std::string& reason) {
  return "write error in " + path + ": " + reason;
}
inline std::string CannotReadFolder(const std::string& path, const std::string& reason) {
  return "cannot read folder in " + path + ": " + reason;
}
inline std::string CannotCreateFolder(const std::string& path, const std::string& reason) {
  return "cannot create output folder in " + path + ": " + reason;
}
// The reason of CannotCreateFolder where a level of the folder is a link.
inline constexpr char kFolderIsLink[] = "a symbolic link stands there";

// Writing the output would destroy an input before it has been read.
inline std::string OutputIsInput(const std::string& output) {
  return "output file is the input file in " + output;
}

// A batch output (or one read from standard input) that names an input.
inline std::string RefusedOutputIsInput(const std::string& output) {
  return "refused: the output " + output + " is an input file";
}

}  // namespace k4t::texts
