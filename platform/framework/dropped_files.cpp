#include "platform/framework/dropped_files.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kDropForwarderId = 0x4B34;  // any id unique per control

LRESULT CALLBACK ForwardDrops(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                              DWORD_PTR /*data*/) {
  if (message == WM_DROPFILES) return ::SendMessageA(::GetParent(hWnd), WM_DROPFILES, wParam, lParam);
  // The subclass must be removed before the window is gone; the message still continues down the
  // chain below.
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hWnd, ForwardDrops, kDropForwarderId);
  return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

}  // namespace

BOOL AfxForwardDroppedFilesToParent(HWND hControl) {
  if (hControl == nullptr) return FALSE;
  return ::SetWindowSubclass(hControl, ForwardDrops, kDropForwarderId, 0);
}

std::vector<CString> AfxTakeDroppedFiles(HDROP hDrop) {
  std::vector<CString> paths;
  if (hDrop == nullptr) return paths;
  UINT count = ::DragQueryFileA(hDrop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    UINT length = ::DragQueryFileA(hDrop, i, nullptr, 0);
    CString path;
    char* buffer = path.GetBuffer(static_cast<int>(length) + 1);
    UINT copied = ::DragQueryFileA(hDrop, i, buffer, length + 1);
    path.ReleaseBuffer(static_cast<int>(copied));
    if (!path.IsEmpty()) paths.push_back(path);
  }
  ::DragFinish(hDrop);
  return paths;
}
