// Everything k4t prints goes through here.  To a Windows console the text
// (UTF-8 inside) is written as UTF-16 with WriteConsoleW, so that every name
// shows as it is whatever the console's code page.  To a pipe or a file, and
// on POSIX, the bytes go out unchanged through the stream: UTF-8, without a
// signature (on Windows with CR LF line ends: the standard streams are text
// streams there).
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

// The format checks of the printf that the C library in use provides.
#ifdef __MINGW_PRINTF_FORMAT
#define K4T_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define K4T_PRINTF_FORMAT printf
#endif

namespace k4t::cli {

// As std::fprintf.
void Print(std::FILE* stream, const char* format, ...) __attribute__((format(K4T_PRINTF_FORMAT, 2, 3)));

// `text` as it is (it may hold NUL characters).
void PrintText(std::FILE* stream, std::string_view text);

// A write to standard output here that fails keeps its reason as it fails
// (StandardOutputError in io/text_stream.h): what is printed after it
// cannot hide it, and the end of the program tells it.

// Flushes `stream`; false when what was printed on it has not all arrived
// (this flush failed, or a write before it).
bool Flush(std::FILE* stream);
// A print of another layer's on `stream`, whose failure keeps its reason as
// Print's does.
void PrintThrough(std::FILE* stream, const std::function<void()>& print);
// Whether a write to standard output has failed.
bool StandardOutputFailed();

}  // namespace k4t::cli
