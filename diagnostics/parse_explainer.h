// The common half of the two explainers: listens to a translation (tokens
// with their places, reported errors, the structures the rules close, the
// stack entries the parse takes off) and, once the run has ended, turns the
// result into diagnostics.  Everything is the parse's own answer: whether
// and where a file fails (its result, its last lookahead), what was open
// there (the stack that the error recovery and the run's end took off) and
// what it repaired (its error rule); the subclass only words it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lr/token_observer.h"
#include "diagnostics/diagnostic.h"
#include "diagnostics/messages.h"
#include "diagnostics/source_place.h"

namespace k4t {

class ParseExplainer : public TokenObserver {
 public:
  // Entries of the parser's stack: `count` entries of one symbol, begun at
  // `start`, start + 1, ...; `code` a token code or kNonterminal.
  struct StackEntry {
    int code = 0;
    std::string_view symbol;
    size_t start = 0;
    size_t count = 1;
  };
  // The parser's stack where the run failed, bottom first.
  using Stack = std::vector<StackEntry>;

  void OnToken(int code, size_t start, size_t end) final;
  void OnError(std::string_view message) final;
  void OnClosed(int opener, size_t opener_at, size_t closer_at) final;
  void OnPop(int code, std::string_view symbol, size_t start, size_t count) final;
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
  // Who the diagnostics are for (the hints about the other mode's tags).
  void SetAsker(Asker asker) { asker_ = asker; }

 protected:
  struct Token {
    int code = 0;
    size_t start = 0, end = 0;
  };
  // A diagnostic still in offsets.
  struct Pending {
    size_t offset = 0;
    messages::Worded what;
    std::vector<std::pair<size_t, std::string>> notes;
  };

  // Whether tokens of `code` are kept, so that the places of the structures
  // they open can be named (Opener).
  virtual bool Keeps(int code) const = 0;
  // A token read (after it was kept).
  virtual void Read(const Token& token) { (void)token; }
  // A rule closed a structure (TokenObserver::OnClosed); a subclass calls
  // Repair for what deserves a warning.
  virtual void Closed(int opener, size_t opener_at, size_t closer_at) = 0;
  // Why the parse failed at the last token with `stack`; nothing when the
  // wording has no case for it.
  virtual std::optional<Pending> Failure(const Stack& stack) = 0;
  // The notes on what filled the stack when it overflowed at the last token.
  virtual std::vector<std::pair<size_t, std::string>> StackNotes(const Stack& stack) = 0;

  // The text the scanner decoded (asked for only where a message needs it).
  virtual std::string_view ScannerText() const = 0;
  virtual TagKind Mode() const = 0;
  // An accepted file in which no tag of the mode did anything: it may have
  // been meant for the other mode.
  virtual bool NothingTagged() const { return false; }

  std::string_view text() const { return ScannerText(); }
  // The last token read: the lookahead where the run ended.
  const Token& last() const { return last_; }
  // The kept token that began at `start` (a stack entry's place).
  Token Opener(size_t start) const;
  // Forgets the kept token that began at `start` (its structure is closed).
  void Forget(size_t start);
  // How many tokens were read so far (the current token's number).
  size_t tokens_read() const { return tokens_read_; }
  // The tag as it stands: from its first non-blank to before its line feed.
  std::string_view TagText(const Token& token) const;
  size_t TagStart(const Token& token) const;
  // Where a token is shown: a tag at its first non-blank, a character where
  // it stands, the end of input at the end of the last line.
  size_t PlaceOf(const Token& token) const;
  size_t LineOf(size_t offset) const;
  // Where the end of input is shown: the end of the last line.
  size_t EndOfInput() const;

  // A repair at the current token (its kind a warning): reported if the
  // parse goes on; dropped if the same token then ends it (the error's
  // notes tell it then).
  void Repair(Pending warning);

 private:
  const LineIndex& Lines() const;
  void AddNearMisses(std::vector<Diagnostic>& out) const;

  // The failure at the last token: its warnings give way to it.
  void Fail(Pending error);
  Stack FailedStack() const;

  Token last_;
  size_t tokens_read_ = 0;
  std::vector<Token> kept_;  // in the order read: by start
  // What the parse took off its stack since its last repair, top first.
  Stack popped_;
  // Made when a place is needed; follows the text as the scanner reads on.
  mutable std::unique_ptr<LineIndex> lines_;
  std::optional<Pending> error_;
  std::vector<Pending> warnings_;
  std::vector<size_t> warning_tokens_;
  std::vector<size_t> reported_;  // lookahead starts of the reported errors
  bool ctrl_z_ = false;
  Asker asker_ = Asker::kCheck;
  bool heard_end_ = false;
  int run_result_ = -1;
  std::vector<Diagnostic> diagnostics_;
};

}  // namespace k4t
