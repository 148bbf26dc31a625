#include "platform/framework/file_dialog.h"

#include <cstring>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : m_ofn{}, open_(bOpenFileDialog) {
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  // Explorer style: multi-selections come back NUL-separated.
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  if (lpszDefExt != nullptr) {
    default_ext_ = lpszDefExt;
    m_ofn.lpstrDefExt = default_ext_.c_str();
  }
  if (lpszFileName != nullptr) lstrcpynA(file_name_, lpszFileName, MAX_PATH);
  m_ofn.lpstrFile = file_name_;
  m_ofn.nMaxFile = MAX_PATH;
  if (lpszFilter != nullptr) {
    filter_ = lpszFilter;
    for (char& c : filter_)
      if (c == '|') c = '\0';
    filter_.push_back('\0');
    m_ofn.lpstrFilter = filter_.c_str();
  }
}

INT_PTR CFileDialog::DoModal() {
  BOOL ok = open_ ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  extended_error_ = ok ? 0 : ::CommDlgExtendedError();
  return ok ? IDOK : IDCANCEL;
}
