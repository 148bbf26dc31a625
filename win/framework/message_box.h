// Message boxes with the application's name as caption.
#pragma once

#include <windows.h>

// Shows `text`; MB_OK by default; without an icon flag the exclamation icon
// is used.  Returns the id of the button that closed the box.
int AfxMessageBox(const char* lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same for a text that the ANSI code page may not hold (a file name as
// the user gave it).
int AfxMessageBox(const wchar_t* lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
