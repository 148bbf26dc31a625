// What `k4t check` and `--explain` say about one file: diagnostics at places
// counted as an editor counts them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace k4t {

enum class Severity { kError, kWarning };

// A place in a file: line from 1 (after CR LF decoding), column in bytes
// from 1 (tabs not expanded), and the text of that line without its line
// feed.  line 0: the diagnostic is about the file, not a place in it.
struct Place {
  size_t line = 0;
  size_t column = 0;
  std::string source_line;
  bool show_source = true;  // false: the place says "the file", not a text
};

struct Note {
  Place place;
  std::string message;
};

struct Diagnostic {
  Severity severity = Severity::kError;
  Place place;
  std::string message;
  std::vector<Note> notes;
};

enum class TagKind { kLegacy, kNumbered };

struct FileCheck {
  std::string path;
  TagKind mode = TagKind::kLegacy;
  bool converts = false;
  std::vector<Diagnostic> diagnostics;
};

}  // namespace k4t
