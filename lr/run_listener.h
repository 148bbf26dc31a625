// The listener of a translator's current run, and what the translator's
// grammar tells it: each token read, the structures its rules close, the
// entries its stack loses.  Both translators are one of these.
#pragma once

#include <cstddef>
#include <string_view>

#include "lr/token_observer.h"

namespace k4t {

// Whether yacc.c's reason for destroying a symbol ("Error: popping",
// "Cleanup: popping", "Error: discarding", ...) takes it off the stack.
inline bool IsPop(std::string_view why) { return why.size() >= 7 && why.substr(why.size() - 7) == "popping"; }

class RunListener {
 public:
  bool observing() const { return observer_ != nullptr; }
  void Observe(int code, size_t start, size_t end) {
    if (observer_ && observer_->hears_tokens()) observer_->OnToken(code, start, end);
  }
  void Closed(int opener, size_t opener_at, size_t closer_at) {
    if (observer_) observer_->OnClosed(opener, opener_at, closer_at);
  }
  // Entries taken off the stack: the engine's count at a time, the
  // parser's destructor one at a time with yacc.c's reason (a discarded
  // lookahead is no entry).
  void Popped(int code, const char* symbol, size_t start, size_t count) {
    if (observer_) observer_->OnPop(code, symbol, start, count);
  }
  void Destroyed(int code, const char* symbol, size_t start, const char* why) {
    if (observer_ && IsPop(why)) observer_->OnPop(code, symbol, start, 1);
  }

 protected:
  TokenObserver* observer_ = nullptr;  // the current run's listener
};

}  // namespace k4t
