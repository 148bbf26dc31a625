#include "win/framework/file_dialog.h"

#include "win/com/bstr_text.h"

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : m_ofn{}, open_(bOpenFileDialog) {
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  // Explorer style: multi-selections come back NUL-separated.
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  if (lpszDefExt != nullptr) {
    default_ext_ = k4t::com::AnsiToWide(lpszDefExt);
    m_ofn.lpstrDefExt = default_ext_.c_str();
  }
  if (lpszFileName != nullptr) lstrcpynW(file_name_, k4t::com::AnsiToWide(lpszFileName).c_str(), MAX_PATH);
  m_ofn.lpstrFile = file_name_;
  m_ofn.nMaxFile = MAX_PATH;
  if (lpszFilter != nullptr) {
    filter_ = k4t::com::AnsiToWide(lpszFilter);
    for (wchar_t& c : filter_)
      if (c == L'|') c = L'\0';
    filter_.push_back(L'\0');
    m_ofn.lpstrFilter = filter_.c_str();
  }
}

INT_PTR CFileDialog::DoModal() {
  BOOL ok = open_ ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
  extended_error_ = ok ? 0 : ::CommDlgExtendedError();
  return ok ? IDOK : IDCANCEL;
}
