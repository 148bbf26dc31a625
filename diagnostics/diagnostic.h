// What `k4t check` and `--explain` say about one file: diagnostics at places
// counted as an editor counts them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/messages.h"

namespace k4t {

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
  bool near_miss = false;  // a line that looks like a tag but is not one
};

// A diagnostic is made with its kind and text (messages.h): the kind says
// its severity and its rule.
struct Diagnostic {
  Diagnostic(messages::Worded what, Place at, std::vector<Note> related = {})
      : id(what.id), place(std::move(at)), message(std::move(what.text)), notes(std::move(related)) {}

  // The table's severity; an error for a warning that counts as one.
  Severity severity() const { return as_error ? Severity::kError : messages::KindOf(id).severity; }

  DiagnosticId id;
  Place place;
  std::string message;
  std::vector<Note> notes;
  bool as_error = false;  // a warning that counts as an error (--werror)
};

enum class TagKind { kLegacy, kNumbered };

struct FileCheck {
  std::string path;
  TagKind mode = TagKind::kLegacy;
  bool converts = false;
  std::vector<Diagnostic> diagnostics;
};

}  // namespace k4t
