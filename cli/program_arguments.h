// The command-line tool's arguments as the platform gives them.  On Windows
// a console program gets its arguments from the wide command line and must
// expand wildcards itself: `ProgramArguments` takes them from the wide API
// as UTF-8 texts, expands each argument with '*' or '?' into the matching
// files (sorted; a pattern that matches nothing stays as it is), and makes
// the file services take the tool's paths as UTF-8, so that any file name
// works.  On POSIX the shell has done all of it and nothing changes.
#pragma once

#include <string>
#include <vector>

namespace k4t {

class ProgramArguments {
 public:
  // Replaces argc/argv by the platform's arguments for the program's life.
  ProgramArguments(int& argc, char**& argv);
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

}  // namespace k4t
