#include "win/framework/folder_browser.h"

#include <shlobj.h>

#include "win/com/bstr_text.h"

std::wstring AfxBrowseForFolder(HWND hOwner, const char* lpszTitle) {
  const std::wstring title = k4t::com::AnsiToWide(lpszTitle ? lpszTitle : "");
  wchar_t display_name[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.hwndOwner = hOwner;
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = display_name;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE item = ::SHBrowseForFolderW(&info);
  wchar_t path[MAX_PATH] = {};
  if (item != nullptr) {
    if (!::SHGetPathFromIDListW(item, path)) path[0] = L'\0';
    ::CoTaskMemFree(item);
  }
  return path;
}
