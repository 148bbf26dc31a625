// Files dropped from the shell onto a control: the control (it carries
// WS_EX_ACCEPTFILES) receives WM_DROPFILES; these helpers pass the message
// on to the control's parent, where a message-map handler takes it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

// Makes `hControl` forward WM_DROPFILES to its parent window.
BOOL AfxForwardDroppedFilesToParent(HWND hControl);
// The paths of a drop, in drop order and as the shell has them (UTF-16:
// no character is replaced); releases the drop handle.
std::vector<std::wstring> AfxTakeDroppedFiles(HDROP hDrop);
