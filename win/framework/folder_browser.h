// The shell's folder browser.
#pragma once

#include <windows.h>

#include <string>

// Lets the user pick a file-system folder; returns its path as the shell has
// it (UTF-16: no character is replaced), or an empty text when the user
// cancels or the item has no file-system path.
std::wstring AfxBrowseForFolder(HWND hOwner, const char* lpszTitle);
