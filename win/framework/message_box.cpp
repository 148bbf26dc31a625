#include "win/framework/message_box.h"

#include "win/com/bstr_text.h"
#include "win/framework/module_state.h"
#include "win/framework/win_app.h"
#include "win/framework/wnd.h"

namespace {

HWND MessageBoxOwner() {
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd != nullptr && ::IsWindow(app->m_pMainWnd->m_hWnd))
    return app->m_pMainWnd->m_hWnd;
  return ::GetActiveWindow();
}

// Without an icon flag the box shows the exclamation icon.
UINT WithIcon(UINT nType) { return (nType & MB_ICONMASK) == 0 ? nType | MB_ICONEXCLAMATION : nType; }

}  // namespace

int AfxMessageBox(const char* lpszText, UINT nType, UINT /*nIDHelp*/) {
  return ::MessageBoxA(MessageBoxOwner(), lpszText ? lpszText : "", AfxGetAppName(), WithIcon(nType));
}

int AfxMessageBox(const wchar_t* lpszText, UINT nType, UINT /*nIDHelp*/) {
  const std::wstring caption = k4t::com::AnsiToWide(AfxGetAppName());
  return ::MessageBoxW(MessageBoxOwner(), lpszText ? lpszText : L"", caption.c_str(), WithIcon(nType));
}
