// The shell's folder browser.
#pragma once

#include <windows.h>

#include "platform/framework/cstring.h"

// Lets the user pick a file-system folder; returns its path, or an empty
// text when the user cancels or the item has no file-system path.
CString AfxBrowseForFolder(HWND hOwner, const char* lpszTitle);
