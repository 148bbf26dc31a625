// Dialogs from dialog templates, modal (DoModal) or modeless (Create).
// Messages go through the message map to named handlers; WM_INITDIALOG to
// OnInitDialog, IDOK/IDCANCEL to OnOK/OnCancel.  No exception leaves the
// dialog procedure.
#pragma once

#include "win/framework/data_exchange.h"
#include "win/framework/wnd.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Runs the dialog modally; the EndDialog result, or -1 if it could not be made.
  virtual INT_PTR DoModal();
  // Makes the dialog modeless; EndDialog then destroys it.
  BOOL Create(UINT nIDTemplate = 0, CWnd* pParentWnd = nullptr);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int nResult);

  // TRUE: controls -> members; FALSE: members -> controls.
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Called by a handler that wants the system's default processing of the
  // message it is handling (e.g. WM_PAINT when nothing special is drawn).
  void Default() { default_requested_ = true; }

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  // Routes a message through the message map; FALSE if no handler took it.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  UINT m_nIDHelp = 0;
  UINT m_nIDTemplate;
  CWnd* m_pParentWnd;

  DECLARE_MESSAGE_MAP()

 private:
  static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  bool modal_ = false;
  bool default_requested_ = false;
};

// Registers the common-control classes the dialogs use (progress bar, ...).
void AfxInitCommonControls();
