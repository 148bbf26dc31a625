// Whether a file would convert, and if not, where and why: the translator
// decides (its result is the answer), an explainer listening to the same
// run names the places.
#pragma once

#include <string>
#include <vector>

#include "io/text_stream.h"
#include "lr/token_observer.h"
#include "numbered/numbered_translator.h"
#include "diagnostics/diagnostic.h"
#include "legacy/legacy_translator.h"
#include "legacy/type_test_read.h"

namespace k4t {

// Why the file-type test refused a file: from what it read, not only the keyword.
Diagnostic FileTypeFailure(const TypeTestRead& read);

class FileChecker {
 public:
  // Files are read through `files`; `asker`: who the diagnostics are for.
  explicit FileChecker(FileSystem& files = SystemServices().files, Asker asker = Asker::kCheck)
      : files_(files), asker_(asker) {}
  // Legacy mode takes the file-type test first, as a batch run does.
  FileCheck Check(const std::string& path, TagKind mode);
  // The same on an input that is open already (standard input, a text in
  // memory), read once; `name` stands for it in the report and in error
  // texts.  `listener`, when given, hears the run too, after the explainer
  // (an editor's outline is made from the same parse).
  FileCheck Check(const std::string& name, TextReader& in, TagKind mode, TokenObserver* listener = nullptr);
  // The places behind a translation that failed or repaired an error, or
  // warnings about one that converts (no file-type test): what `--explain`
  // adds to a command's own messages.
  std::vector<Diagnostic> Explain(const std::string& path, TagKind mode);

 private:
  struct Outcome {
    int result = -1;         // the translator's; -1: the file could not be read
    std::string why;         // why it could not be read
  };
  // One translation of `path` into nothing, with an explainer listening;
  // its diagnostics go to `diagnostics`.
  Outcome Translate(const std::string& path, TagKind mode, std::vector<Diagnostic>* diagnostics);
  // The same on a file that is open already (`path` names it in texts).
  Outcome Translate(const std::string& path, TextReader& in, TagKind mode,
                    std::vector<Diagnostic>* diagnostics, TokenObserver* listener = nullptr);

  FileSystem& files_;
  Asker asker_;
  LegacyTranslator legacy_;
  NumberedTranslator numbered_;
};

}  // namespace k4t
