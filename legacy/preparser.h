// The pre-parser operations: file-type test, pre-parse run and last error
// text, serialised by one operation lock.  Paths are 8-bit texts in the
// system's ANSI code page; converting from and to UTF-16 is the caller's job.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "io/file_system.h"
#include "io/path_rules.h"
#include "legacy/legacy_translator.h"
#include "legacy/type_test_read.h"

namespace k4t {

inline constexpr const char* kTempNameError =
    "tr_err: Unable to create a temporary file name, please contact VARNOKIT support team";
inline constexpr const char* kTempPrefix = "TZW";

struct PreParseRun {
  bool accepted = false;        // ParseLegacy returned 0
  bool no_temp_name = false;    // no temporary name could be formed (S_FALSE)
  bool not_k4t_file = false;    // ParseK4TFile: the test read the file and said no; nothing written
  TypeTestRead type_test;       // with not_k4t_file: what the test read
  bool error_reported = false;  // this run set the last error text
  std::string output_path;      // the file written; empty with no_temp_name
  Engine engine = Engine::kFast;  // the engine that decided the translation
};

class PreParser {
 public:
  // A pre-parser with a translator of its own (one per CLI worker).  Its
  // files go through `files`, its temporary files to `paths`' directory.
  PreParser(FileSystem& files, PathRules& paths);
  // A pre-parser over an existing translator (the process-wide one), whose
  // runs take `engine` (the generated parser: the reference in tests).
  PreParser(LegacyTranslator& translator, FileSystem& files, PathRules& paths, Engine engine = Engine::kFast);

  // True if the first 50 characters of the file hold "XSF_LANGUAGE".
  bool IsFileType(const std::string& path);
  // Translates `input` into `output`, or into a new "TZW" temporary file when
  // `output` is empty.  `observer`, if any, listens to the translation.
  PreParseRun Parse(const std::string& input, const std::string& output, TokenObserver* observer = nullptr);
  // The file-type test and, if it passes, Parse, on one read of `input` (a
  // pipe works, and the file cannot change between the two).  For the batch
  // run, which has refused every output that names an input of the run
  // already: `output` is not compared with `input` again.  An input that
  // cannot be opened or read fails the run with its reason (the test never
  // saw the file).
  PreParseRun ParseK4TFile(const std::string& input, const std::string& output, TokenObserver* observer = nullptr);
  // The same run on streams the caller opened (standard input and output in
  // pipes); `input_name` and `output_name` name them in error texts.
  PreParseRun ParseStreams(TextReader& in, TextWriter& out, const std::string& input_name,
                           const std::string& output_name, TokenObserver* observer = nullptr);
  // A new, empty "TZW" file in the temporary directory; empty on failure.
  // It is tracked for removal on an interruption from its making on, until
  // the caller forgets it (PlatformServices::ForgetTempFile) or removes it.
  std::string MakeTemporaryFile();
  // A copy of the last error text (empty while no error was reported).
  std::string GetErrorMessage();
  // Whether the partial text of a failed parse lands in the output (the
  // component's and K4TConvert's way, the default) or the old output (or
  // none) stays, as k4t does unless told otherwise.
  void set_partial_output(bool lands) { partial_lands_ = lands; }
  // The translator the runs take (what a listener reads the text from).
  const LegacyTranslator& translator() const { return translator_; }

 private:
  std::mutex lock_;
  // The translation proper, under the lock; closes `out`.
  void Translate(TextReader& in, TextWriter& out, PreParseRun& run, TokenObserver* observer);
  void Fail(PreParseRun& run, std::string text);
  // Parse from the output path on; `in` is open or `input` is opened here.
  PreParseRun ParseOpened(const std::string& input, TextReader& in, const std::string& output,
                          bool output_checked, TokenObserver* observer);

  bool partial_lands_ = true;
  std::unique_ptr<LegacyTranslator> owned_;
  LegacyTranslator& translator_;
  FileSystem& files_;
  PathRules& paths_;
  Engine engine_ = Engine::kFast;
};

// The file-type test on its own (no lock, no state), `path` opened
// through `files`.
bool IsK4TFile(const std::string& path, FileSystem& files);
// The same test on the start of an open stream, which it leaves unread.
bool StartsAsK4TFile(TextReader& in);
// What that test reads of `in` (after the test: the same characters).
TypeTestRead ReadForTypeTest(TextReader& in);
// What that test reads: the first 50 characters, for the keyword.
inline constexpr size_t kTypeTestLength = 50;
inline constexpr const char* kLanguageKeyword = "XSF_LANGUAGE";

}  // namespace k4t
