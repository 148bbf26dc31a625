#include "platform/framework/folder_browser.h"

#include <shlobj.h>

CString AfxBrowseForFolder(HWND hOwner, const char* lpszTitle) {
  char display_name[MAX_PATH] = {};
  BROWSEINFOA info{};
  info.hwndOwner = hOwner;
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = display_name;
  info.lpszTitle = lpszTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE item = ::SHBrowseForFolderA(&info);
  char path[MAX_PATH] = {};
  if (item != nullptr) {
    if (!::SHGetPathFromIDListA(item, path)) path[0] = '\0';
    ::CoTaskMemFree(item);
  }
  return CString(path);
}
