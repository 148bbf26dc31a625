// The common file-open/save dialog.  The caller may point m_ofn.lpstrFile
// and m_ofn.nMaxFile at a buffer of its own (multi-selection results);
// otherwise a MAX_PATH buffer of the object is used.  The dialog is the
// wide one: the chosen paths come back as the shell has them (UTF-16), never
// with look-alikes for characters the ANSI code page lacks.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "win/framework/wnd.h"

class CFileDialog {
 public:
  CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr);
  virtual ~CFileDialog() = default;
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK or IDCANCEL; after IDCANCEL GetExtendedError() tells a failure
  // (e.g. FNERR_BUFFERTOOSMALL) from the user's cancelling (0).
  virtual INT_PTR DoModal();
  DWORD GetExtendedError() const { return extended_error_; }
  // The chosen path of a single selection.
  std::wstring GetPathName() const { return m_ofn.lpstrFile ? m_ofn.lpstrFile : L""; }

  OPENFILENAMEW m_ofn;

 private:
  BOOL open_;
  DWORD extended_error_ = 0;
  std::wstring filter_;       // '|' separators turned into NULs
  std::wstring default_ext_;
  wchar_t file_name_[MAX_PATH] = {};
};
