// One file of a batch run, the same for k4t convert and K4TConvert: the
// output path rule, the checks against every input of the run, the
// translator behind it and what became of the file.  The front ends only
// show the outcome (batch_texts.h gives its texts).
#pragma once

#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lr/token_observer.h"
#include "legacy/type_test_read.h"
#include "io/file_system.h"
#include "io/path_rules.h"

namespace k4t::batch {

enum class Outcome {
  kConverted,
  kNotK4TFile,        // legacy mode: the file-type test said no
  kParseError,        // numbered mode: the translation failed
  kPreParseFailed,    // legacy mode: Parse failed; `detail` is its error text
  kComponentMissing,  // legacy mode through COM: no pre-parser object
  kOutputIsInput,     // the output names an input of the run; `detail` is the output
  kFileFailed,        // numbered mode: a file could not be read or written; `detail` says why
  kOutOfMemory,       // the run's memory gave out outside the translator (it unwound)
};

struct FileResult {
  FileResult(Outcome what = Outcome::kConverted, std::string about = {}, TypeTestRead read = {})
      : outcome(what), detail(std::move(about)), type_test(std::move(read)) {}
  Outcome outcome;
  std::string detail;
  TypeTestRead type_test;  // kNotK4TFile in process: what the test read
};

// How a run reaches a translator: in process (k4t, numbered mode of the
// dialog) or through IPreParser (the dialog's component mode).
class Translator {
 public:
  virtual ~Translator() = default;
  // Translates `source` into `output`; the checks of the run have passed.
  virtual FileResult Convert(const std::string& source, const std::string& output) = 0;
  // The same with `observer` listening to the translation (k4t's
  // --explain); a route that cannot attach one (through COM) converts
  // without it.
  virtual FileResult Convert(const std::string& source, const std::string& output, TokenObserver* observer) {
    (void)observer;
    return Convert(source, output);
  }
};

// The inputs of one run, by identity: an output that reaches any of them
// (same path, other spelling, hard or symbolic link, case on Windows) would
// destroy a source before it is converted.  The inputs' identities are
// looked up once a file is found under an output's name: a run into an
// empty folder never needs them.  Include may be called from any thread.
// Spellings are compared as `paths` folds them, identities as `files` tells.
class RunInputs {
 public:
  RunInputs(const std::vector<std::string>& sources, FileSystem& files, PathRules& paths);
  bool Include(const std::string& path) const;

 private:
  FileSystem& file_system_;
  PathRules& path_rules_;
  std::vector<std::string> sources_;
  std::unordered_set<std::string> paths_;
  mutable std::once_flag files_known_;
  mutable std::unordered_set<FileIdentity, FileIdentity::Hash> files_;
};

// The destination folder, one separator (also after a folder that already
// ends in one) and the file name of the source, as `paths` spells them.
std::string OutputPathFor(const std::string& destination, const std::string& source, PathRules& paths);

// The step itself: the output is refused before anything is written when it
// names an input of the run; otherwise `translator` converts the file, with
// `observer`, if any, listening.
FileResult ConvertFile(Translator& translator, const RunInputs& inputs, const std::string& source,
                       const std::string& output, TokenObserver* observer = nullptr);

// True when `result` failed for want of memory, address space or open
// files, which other work of the same run may hold: the file may convert
// once that work is done.  (The reason stands last in every file failure's
// text, or, from the pre-parser, as "out of memory in FILE".)
bool FailedForWant(const FileResult& result);

}  // namespace k4t::batch
