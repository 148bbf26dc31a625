#include "cli/console_output.h"

#include <algorithm>
#include <cstdarg>
#include <string>

#include "cli/cli_texts.h"
#include "io/services.h"
#include "io/text_stream.h"

#ifdef _WIN32
#include <windows.h>
#include <io.h>

#include <atomic>

#include "cli/console_text.h"
#endif

namespace k4t::cli {
namespace {

#ifdef _WIN32
// The console behind standard output or error, or null.  Asked once per
// stream: a redirection does not change during a run.
HANDLE ConsoleOf(std::FILE* stream) {
  static std::atomic<int> known[3] = {-1, -1, -1};  // -1 not asked, 0 no, 1 yes
  const int fd = ::_fileno(stream);
  if (fd != 1 && fd != 2) return nullptr;
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  if (known[fd] < 0) {
    DWORD mode = 0;
    known[fd] = handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? 1 : 0;
  }
  return known[fd] == 1 ? handle : nullptr;
}

constexpr size_t kPiece = 4096;  // bytes a console write takes at most

// How many bytes of `text` the console showed: all of them, or those before
// the piece it refused.
size_t WriteToConsole(HANDLE console, std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = ConsolePieceEnd(text, at, kPiece);
    const std::u16string wide = ConsoleText(text.substr(at, end - at));
    for (size_t shown = 0; shown < wide.size();) {
      DWORD written = 0;
      if (!::WriteConsoleW(console, wide.data() + shown, static_cast<DWORD>(wide.size() - shown), &written,
                           nullptr) ||
          written == 0)
        return at;
      shown += written;
    }
    at = end;
  }
  return text.size();
}
#endif

// Keeps the reason of a write to `stream` that has just failed, when
// `stream` is standard output.
void KeepReason(std::FILE* stream, FileSystem& os) {
  if (stream == stdout) KeepStandardOutputError(os.WriteErrorNumber(cli_texts::kStandardOutput));
}

}  // namespace

bool Flush(std::FILE* stream) {
  FileSystem& os = SystemServices().files;
  os.ClearLastError();
  if (std::fflush(stream) != 0) {
    KeepReason(stream, os);
    return false;
  }
  return !std::ferror(stream);
}

void PrintThrough(std::FILE* stream, const std::function<void()>& print) {
  FileSystem& os = SystemServices().files;
  os.ClearLastError();
  const bool failed_before = std::ferror(stream) != 0;
  print();
  if (!failed_before && std::ferror(stream)) KeepReason(stream, os);
}

bool StandardOutputFailed() { return StandardOutputError() != 0 || std::ferror(stdout); }

void PrintText(std::FILE* stream, std::string_view text) {
#ifdef _WIN32
  if (HANDLE console = ConsoleOf(stream)) {
    // What the stream holds goes first, so that the order stays.  What the
    // console refuses goes through the stream, whose error then tells.
    Flush(stream);
    text.remove_prefix(WriteToConsole(console, text));
    if (text.empty()) return;
  }
#endif
  FileSystem& os = SystemServices().files;
  os.ClearLastError();
  const bool failed_before = std::ferror(stream) != 0;
  const size_t written = std::fwrite(text.data(), 1, text.size(), stream);
  if (written != text.size() || (!failed_before && std::ferror(stream))) KeepReason(stream, os);
}

void Print(std::FILE* stream, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
#ifdef _WIN32
  if (ConsoleOf(stream) != nullptr) {
    std::va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length >= 0) {
      std::string text(static_cast<size_t>(length) + 1, '\0');
      std::vsnprintf(text.data(), text.size(), format, args);
      text.pop_back();
      va_end(args);
      PrintText(stream, text);
      return;
    }
  }
#endif
  FileSystem& os = SystemServices().files;
  os.ClearLastError();
  const bool failed_before = std::ferror(stream) != 0;
  // Windows' C library may count a print whose write failed as done: its
  // stream's error flag tells.
  if (std::vfprintf(stream, format, args) < 0 || (!failed_before && std::ferror(stream))) KeepReason(stream, os);
  va_end(args);
}

}  // namespace k4t::cli
