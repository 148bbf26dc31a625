#include "win/framework/dialog.h"

#include <commctrl.h>

#include "win/framework/module_state.h"
#include "win/framework/win_app.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

void AfxInitCommonControls() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_WIN95_CLASSES};
    return ::InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
  // A modeless dialog still open goes with its object.
  if (m_hWnd != nullptr && !modal_) ::DestroyWindow(m_hWnd);
}

INT_PTR CDialog::DoModal() {
  AfxInitCommonControls();
  modal_ = true;
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  INT_PTR result = ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), parent, DialogProc,
                                     reinterpret_cast<LPARAM>(this));
  modal_ = false;
  return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  AfxInitCommonControls();
  if (nIDTemplate != 0) m_nIDTemplate = nIDTemplate;
  if (pParentWnd != nullptr) m_pParentWnd = pParentWnd;
  modal_ = false;
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  HWND hWnd = ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDTemplate), parent, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
  return hWnd != nullptr;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) {
  if (m_hWnd == nullptr) return;
  if (modal_)
    ::EndDialog(m_hWnd, nResult);
  else
    ::DestroyWindow(m_hWnd);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  if (m_hWnd == nullptr) return FALSE;
  CDataExchange exchange(this, bSaveAndValidate);
  DoDataExchange(&exchange);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange* /*pDX*/) {}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, wParam);
  if (entry == nullptr) {
    // Commands no window handles go to the application object.
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && lParam == 0) {
      CWinApp* app = AfxGetApp();
      if (app != nullptr && app->OnCmdMsg(LOWORD(wParam))) {
        *pResult = 0;
        return TRUE;
      }
    }
    return FALSE;
  }
  default_requested_ = false;
  CallHandler(*entry, wParam, lParam, pResult);
  return default_requested_ ? FALSE : TRUE;
}

namespace {

// Messages whose dialog-procedure result is the message result itself.
bool ReturnsResultDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

}  // namespace

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* dialog = nullptr;
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<CDialog*>(lParam);
    ::SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
    if (dialog != nullptr) dialog->m_hWnd = hWnd;
  } else {
    dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hWnd, DWLP_USER));
  }
  if (dialog == nullptr) return FALSE;

  INT_PTR answer = FALSE;
  try {
    if (message == WM_INITDIALOG) {
      answer = dialog->OnInitDialog();
    } else {
      LRESULT result = 0;
      if (dialog->OnWndMsg(message, wParam, lParam, &result)) {
        if (ReturnsResultDirectly(message)) {
          answer = static_cast<INT_PTR>(result);
        } else {
          ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, result);
          answer = TRUE;
        }
      }
    }
  } catch (...) {
    // A failing handler must not unwind through the system's dispatcher.
    answer = FALSE;
  }
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hWnd, DWLP_USER, 0);
    dialog->m_hWnd = nullptr;
  }
  return answer;
}
