// The text in which the Win32 file services take and give the core's paths.
// By default the ANSI code page, as the component and the dialog program
// need: a path the code page cannot hold is refused (an empty text), never
// replaced by a look-alike that names another file.  The command-line tool
// takes UTF-8 instead, so that any file name works.
#pragma once

#include <string>

namespace k4t {

// From now on, for the whole process: paths are UTF-8.
void UseUtf8Paths();

// A wide text as UTF-8.
std::string Utf8Text(const std::wstring& wide);

}  // namespace k4t
