// A listener on one translation: every token that the grammar reads, with
// its place in the decoded input, every error that the grammar reports, the
// structures its rules close, the stack entries its error recovery and its
// end take off, and the run's end.
// Translators call it only when one is attached, so a run without a
// listener pays a null test per token and nothing else.
#pragma once

#include <cstddef>
#include <string_view>

namespace k4t {

class TokenObserver {
 public:
  // The token code of a stack entry that holds a nonterminal.
  static constexpr int kNonterminal = -1;
  // The closer of a structure that the error recovery ended.
  static constexpr size_t kNoCloser = static_cast<size_t>(-1);

  virtual ~TokenObserver() = default;
  // Whether OnToken is to be called: a listener that needs only the rest
  // is spared a call for every token (fixed for the listener's life).
  bool hears_tokens() const { return hears_tokens_; }
  // `code` as the scanner returned it (0 at end of input); [start, end) in
  // the scanner's decoded text.  A text token (a character outside tags)
  // may stand for several characters that the grammar shifts one after the
  // other: one token each to the generated parser, one run to the fast
  // engine.
  virtual void OnToken(int code, size_t start, size_t end) = 0;
  // The grammar reported `message` ("parse error", "parser stack overflow",
  // ...) with the token seen last as its lookahead.
  virtual void OnError(std::string_view message) = 0;
  // A rule closed the structure that the token `opener` (a code) opened at
  // `opener_at`, with the token at `closer_at`, or, kNoCloser, by the error
  // recovery (a repair).  Told for the structures that diagnostics name.
  virtual void OnClosed(int opener, size_t opener_at, size_t closer_at) {
    (void)opener;
    (void)opener_at;
    (void)closer_at;
  }
  // The parser took `count` entries of grammar symbol `symbol` off its stack
  // (from the top down: error recovery, then what the run's end leaves);
  // `code` is the symbol's token code, or kNonterminal.  The entries began
  // at `start`, start + 1, ... (a count above one: characters of a run).
  virtual void OnPop(int code, std::string_view symbol, size_t start, size_t count) {
    (void)code;
    (void)symbol;
    (void)start;
    (void)count;
  }
  // The run ended with `result` (the translator's: accepted, syntax error,
  // stack overflow, input error), the scanner's text still in place;
  // `ended_at_ctrl_z`: the input's text ended at a Ctrl-Z.
  virtual void OnRunEnd(int result, bool ended_at_ctrl_z) {
    (void)result;
    (void)ended_at_ctrl_z;
  }

 protected:
  TokenObserver() = default;
  explicit TokenObserver(bool hears_tokens) : hears_tokens_(hears_tokens) {}

 private:
  bool hears_tokens_ = true;
};

}  // namespace k4t
