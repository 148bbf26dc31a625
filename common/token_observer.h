// A listener on one translation: every token that the grammar reads, with
// its place in the decoded input, every error that the grammar reports, and
// the run's end.
// Translators call it only when one is attached, so a run without a
// listener pays a null test per token and nothing else.
#pragma once

#include <cstddef>
#include <string_view>

namespace k4t {

class TokenObserver {
 public:
  virtual ~TokenObserver() = default;
  // `code` as the scanner returned it (0 at end of input); [start, end) in
  // the scanner's decoded text.  A text token (a character outside tags)
  // may stand for several characters that the grammar shifts one after the
  // other: one token each to the generated parser, one run to the fast
  // engine.
  virtual void OnToken(int code, size_t start, size_t end) = 0;
  // The grammar reported `message` ("parse error", "parser stack overflow",
  // ...) with the token seen last as its lookahead.
  virtual void OnError(std::string_view message) = 0;
  // The run ended with `result` (the translator's: accepted, syntax error,
  // stack overflow, input error), the scanner's text still in place;
  // `ended_at_ctrl_z`: the input's text ended at a Ctrl-Z.
  virtual void OnRunEnd(int result, bool ended_at_ctrl_z) {
    (void)result;
    (void)ended_at_ctrl_z;
  }
};

}  // namespace k4t
