// The common file-open/save dialog.  The caller may point m_ofn.lpstrFile
// and m_ofn.nMaxFile at a buffer of its own (multi-selection results);
// otherwise a MAX_PATH buffer of the object is used.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "platform/framework/cstring.h"
#include "platform/framework/wnd.h"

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
  CString GetPathName() const { return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : ""); }

  OPENFILENAMEA m_ofn;

 private:
  BOOL open_;
  DWORD extended_error_ = 0;
  std::string filter_;       // '|' separators turned into NULs
  std::string default_ext_;
  char file_name_[MAX_PATH] = {};
};
