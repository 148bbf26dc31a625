#include "platform/framework/message_box.h"

#include "platform/framework/module_state.h"
#include "platform/framework/win_app.h"
#include "platform/framework/wnd.h"

namespace {

HWND MessageBoxOwner() {
  CWinApp* app = AfxGetApp();
  // The main window object can exist while its window does not, so the handle is checked first.
  // Otherwise the calling thread's active window owns the box, or none if that is null.
  if (app != nullptr && app->m_pMainWnd != nullptr && ::IsWindow(app->m_pMainWnd->m_hWnd))
    return app->m_pMainWnd->m_hWnd;
  return ::GetActiveWindow();
}

}  // namespace

int AfxMessageBox(const char* lpszText, UINT nType, UINT /*nIDHelp*/) {
  if ((nType & MB_ICONMASK) == 0) nType |= MB_ICONEXCLAMATION;
  return ::MessageBoxA(MessageBoxOwner(), lpszText ? lpszText : "", AfxGetAppName(), nType);
}
