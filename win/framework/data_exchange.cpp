#include "win/framework/data_exchange.h"

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // Binding is the same in both directions; rebinding follows a new dialog.
  rControl.Attach(pDX->PrepareCtrl(nIDC));
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  CWnd control(pDX->PrepareCtrl(nIDC));
  if (control.m_hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate)
    control.GetWindowText(value);
  else
    control.SetWindowText(value);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  CWnd control(pDX->PrepareCtrl(nIDC));
  if (control.m_hWnd == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    value = static_cast<int>(control.SendMessage(BM_GETCHECK));
  } else {
    control.SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
  }
}
