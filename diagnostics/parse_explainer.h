// The common half of the two explainers: listens to a translation (tokens
// with their places, reported errors) and, once the run has ended, turns the
// result into diagnostics.  Where and whether a file fails is the parse's
// own answer (its result, its last lookahead, the errors it reported); the
// subclass keeps the open blocks and comments from the token feed to say why.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/token_observer.h"
#include "diagnostics/diagnostic.h"
#include "diagnostics/source_place.h"

namespace k4t {

class ParseExplainer : public TokenObserver {
 public:
  void OnToken(int code, size_t start, size_t end) final;
  void OnError(std::string_view message) final;
  // Takes the diagnostics of the run that has ended (Finish), while its
  // text is still there: the run may give its memory back right after.
  void OnRunEnd(int result, bool ended_at_ctrl_z) final;

  // Whether a run was heard to its end, its result, and the diagnostics of
  // a run that read its input (none for one that could not).
  bool heard_end() const { return heard_end_; }
  int run_result() const { return run_result_; }
  const std::vector<Diagnostic>& diagnostics() const { return diagnostics_; }

  // The diagnostics of a run that returned `result` (0 accepted, 1 syntax
  // error, 2 stack overflow).  Call it before the translator runs again:
  // places are read from the text that its scanner decoded.
  // Lines that look like a tag but are not one come as notes of the last
  // diagnostic (looked for only when there is one).
  std::vector<Diagnostic> Finish(int result);
  // The input's text ended at a Ctrl-Z (told before Finish).
  void SetEndedAtCtrlZ(bool ctrl_z) { ctrl_z_ = ctrl_z; }

 protected:
  struct Token {
    int code = 0;
    size_t start = 0, end = 0;
  };
  // A diagnostic still in offsets.
  struct Pending {
    Severity severity = Severity::kError;
    size_t offset = 0;
    std::string message;
    std::vector<std::pair<size_t, std::string>> notes;
  };

  // The model's step for one token; it calls Fail or Repair when the token
  // ends the parse or makes the grammar repair an error.
  virtual void Feed(const Token& token) = 0;
  // The notes on what filled the stack when it overflowed at `token`.
  virtual std::vector<std::pair<size_t, std::string>> StackNotes() = 0;

  // The text the scanner decoded (asked for only where a message needs it).
  virtual std::string_view ScannerText() const = 0;
  virtual TagKind Mode() const = 0;
  // An accepted file in which no tag of the mode did anything: it may have
  // been meant for the other mode.
  virtual bool NothingTagged() const { return false; }

  std::string_view text() const { return ScannerText(); }
  // The tag as it stands: from its first non-blank to before its line feed.
  std::string_view TagText(const Token& token) const;
  size_t TagStart(const Token& token) const;
  // Where a token is shown: a tag at its first non-blank, a character where
  // it stands, the end of input at the end of the last line.
  size_t PlaceOf(const Token& token) const;
  size_t LineOf(size_t offset) const;
  // Where the end of input is shown: the end of the last line.
  size_t EndOfInput() const;

  // The current token ends the parse with `error`.
  void Fail(Pending error);
  // A repair at the current token: a warning if the parse goes on; dropped
  // if the same token then ends it (the error's notes tell it then).
  void Repair(Pending warning);

 private:
  const LineIndex& Lines() const;
  void AddNearMisses(std::vector<Diagnostic>& out) const;

  Token last_;
  // Made when a place is needed; follows the text as the scanner reads on.
  mutable std::unique_ptr<LineIndex> lines_;
  bool failed_ = false;
  std::optional<Pending> error_;
  size_t error_token_ = 0;
  std::vector<Pending> warnings_;
  std::vector<size_t> warning_tokens_;
  std::vector<size_t> reported_;  // lookahead starts of the reported errors
  bool ctrl_z_ = false;
  bool heard_end_ = false;
  int run_result_ = -1;
  std::vector<Diagnostic> diagnostics_;
};

}  // namespace k4t
