/*
 * An explicit always or never settles the answer; auto goes on to the platform, then the
 * environment, and last asks the console about the stream.
 */
#include "cli/color_choice.h"

#include <cstdlib>
#include <cstring>


namespace k4t::cli {

bool UseColor(const CommandLine& line, std::FILE* stream, Console& console) {
  const std::string when = line.Has("--color") ? line.Value("--color") : "auto";
  if (when == "always") return true;
  if (when == "never") return false;
#ifdef _WIN32
  (void)stream;
  (void)console;
  return false;  // the console would show the escape sequences as text
#else
  const char* no_color = std::getenv("NO_COLOR");
  // The second test lets an empty NO_COLOR count as unset.
  if (no_color && *no_color) return false;
  const char* term = std::getenv("TERM");
  if (term && std::strcmp(term, "dumb") == 0) return false;
  return console.IsTerminal(stream);
#endif
}

}  // namespace k4t::cli
