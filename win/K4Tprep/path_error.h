// The error of a path that the ANSI code page cannot hold.  The pre-parser
// operations work on ANSI texts, so such a path never reaches them (a
// best-fit look-alike would name another file); the component keeps the
// error text itself, in UTF-16 so that it names the file as the client gave
// it, and hands it out until a later run reports an error of its own.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <mutex>
#include <optional>
#include <string>

namespace k4t {

inline constexpr const wchar_t* kUnrepresentablePathError = L"file name outside the ANSI code page";

class PathError {
 public:
  // Held across a whole method, so that the path error and the operations'
  // own error text change in the order of the calls.
  std::mutex& lock() { return lock_; }

  // Records the error for `path` (the client's string).
  void Report(BSTR path);
  // A run of the operations reported an error: that one is the last now.
  void Supersede() { text_.reset(); }
  // The text, if the last error is a path error.
  const std::optional<std::wstring>& text() const { return text_; }

 private:
  std::mutex lock_;
  std::optional<std::wstring> text_;
};

// The one of the process, shared by every K4TParser object.
PathError& ProcessPathError();

}  // namespace k4t
