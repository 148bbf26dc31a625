// Strings across a COM boundary: BSTRs (UTF-16) to and from 8-bit texts in
// the system's ANSI code page.  Characters the code page lacks become its
// default character; no special conversion flags are used.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <string>

namespace k4t::com {

// The text of a BSTR in the ANSI code page; a null BSTR is the empty text.
std::string BstrToAnsi(BSTR text);

// A new BSTR holding the ANSI text (an empty BSTR, not null, for "");
// null only when no memory could be had.
BSTR AnsiToBstr(const std::string& text);

// Wide <-> ANSI for the Win32 calls that want one or the other.
std::wstring AnsiToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);

}  // namespace k4t::com
