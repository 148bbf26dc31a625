// Strings across a COM boundary: BSTRs (UTF-16) to and from 8-bit texts in
// the system's ANSI code page.  The plain conversions turn characters the
// code page lacks into look-alikes or its default character; the exact ones
// refuse such texts (for paths, where a look-alike names another file).
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <optional>
#include <string>

namespace k4t::com {

// The text of a BSTR in the ANSI code page; a null BSTR is the empty text.
std::string BstrToAnsi(BSTR text);

// The same, or nothing when a character has no ANSI equivalent.
std::optional<std::string> BstrToAnsiExact(BSTR text);
std::optional<std::string> WideToAnsiExact(const std::wstring& text);

// A new BSTR holding the ANSI text (an empty BSTR, not null, for "");
// null only when no memory could be had.
BSTR AnsiToBstr(const std::string& text);

// Wide <-> ANSI for the Win32 calls that want one or the other.
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);

}  // namespace k4t::com
