// What the editor is shown of one document: the diagnostics of the parse
// that `k4t check` runs, taken from the text in memory, and the blocks and
// K comments that parse closed, for the outline, folding and quick fixes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"
#include "diagnostics/file_checker.h"

namespace k4t::lsp {

// A structure the parse closed, in offsets of the document's text.
struct Structure {
  bool k_comment = false;  // a K comment; otherwise a block
  size_t begin = 0, begin_end = 0;  // the begin tag as it stands (no blanks, no line end)
  size_t end = 0, end_end = 0;      // the end tag, or a K comment's last line
  std::string tag;                  // the begin tag's text
  std::string end_tag;              // the end tag's text (blocks)
  std::string caption;              // its comment lines, one blank between them
};

struct Analysis {
  TagKind mode = TagKind::kLegacy;
  bool k4t_file = true;  // false: the file-type test refused the text
  bool converts = false;
  // As `k4t check` has them: lines from 1, byte columns from 1 of the
  // text with CR LF read as LF (lines and columns of the document too).
  std::vector<Diagnostic> diagnostics;
  std::vector<Structure> structures;  // by their begin
};

// The kind of tags a text has: numbered when it holds a numbered begin or
// end tag, legacy otherwise.
TagKind TagKindOf(std::string_view text);

class Analyzer {
 public:
  // `fixed`: every text is taken as of that kind (no guess from the text).
  explicit Analyzer(std::optional<TagKind> fixed = std::nullopt) : fixed_(fixed) {}
  Analysis Analyze(std::string_view text, const std::string& name);
  // Whether `text` would convert without an error.
  bool Passes(std::string_view text, const std::string& name);

 private:
  // The translators' buffers stay for the next check of a text of an
  // ordinary size; after a large one they go, so that an open document
  // costs about its own size between checks.
  FileChecker& Checker();
  void AfterCheck(size_t bytes);

  std::optional<TagKind> fixed_;
  std::optional<FileChecker> checker_;
};

}  // namespace k4t::lsp
