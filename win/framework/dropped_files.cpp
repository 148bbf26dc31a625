#include "win/framework/dropped_files.h"

#include <commctrl.h>

namespace {

constexpr UINT_PTR kDropForwarderId = 0x4B34;  // any id unique per control

LRESULT CALLBACK ForwardDrops(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                              DWORD_PTR /*data*/) {
  if (message == WM_DROPFILES) return ::SendMessageA(::GetParent(hWnd), WM_DROPFILES, wParam, lParam);
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(hWnd, ForwardDrops, kDropForwarderId);
  return ::DefSubclassProc(hWnd, message, wParam, lParam);
}

}  // namespace

BOOL AfxForwardDroppedFilesToParent(HWND hControl) {
  if (hControl == nullptr) return FALSE;
  return ::SetWindowSubclass(hControl, ForwardDrops, kDropForwarderId, 0);
}

std::vector<std::wstring> AfxTakeDroppedFiles(HDROP hDrop) {
  std::vector<std::wstring> paths;
  if (hDrop == nullptr) return paths;
  UINT count = ::DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    UINT length = ::DragQueryFileW(hDrop, i, nullptr, 0);
    std::wstring path(static_cast<size_t>(length) + 1, L'\0');
    UINT copied = ::DragQueryFileW(hDrop, i, path.data(), length + 1);
    path.resize(copied);
    if (!path.empty()) paths.push_back(path);
  }
  ::DragFinish(hDrop);
  return paths;
}
