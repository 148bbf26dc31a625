#include "win/framework/wnd.h"

void CWnd::GetWindowText(CString& text) const {
  int length = ::GetWindowTextLengthA(m_hWnd);
  if (length <= 0) {
    text.Empty();
    return;
  }
  // The length may be an upper bound (DBCS); take what is really copied.
  char* buffer = text.GetBuffer(length + 1);
  int copied = ::GetWindowTextA(m_hWnd, buffer, length + 1);
  text.ReleaseBuffer(copied > 0 ? copied : 0);
}
