// The main dialog of K4TConvert (template 102): the file list, the
// destination folder, the mode check box, the batch run and the list of
// files that were not converted.
#pragma once

#include <string>
#include <vector>

#include "io/services.h"
#include "win/K4TConvert/batch_dialog.h"
#include "win/K4TConvert/resource.h"
#include "win/framework/dialog.h"
#include "win/framework/file_dialog.h"
#include "win/framework/list_box.h"
#include "win/framework/progress_ctrl.h"

class CConvertDialog : public CDialog, public k4t::BatchRunDialog {
 public:
  enum { IDD = IDD_CONVERT_DIALOG };
  // Room for the names of a large multi-selection (the dialog reports when
  // even this does not suffice).
  static constexpr DWORD kSelectionBufferSize = 1u << 20;

  // The batch run reaches the files through `services`.
  explicit CConvertDialog(const k4t::Services& services, CWnd* pParent = nullptr);
  ~CConvertDialog() override;

  CListBox m_listFailed;
  CProgressCtrl m_progress;
  CListBox m_listFiles;
  CString m_strDestination;
  BOOL m_bNumberedTags = FALSE;

  // The button handlers, public so that tools and tests can run them.
  void OnAdd();
  void OnDelete();
  void OnBrowse();
  void OnConvert();
  void OnClearList();
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnDropFiles(HDROP hDrop);

  // k4t::BatchRunDialog
  void ReadControls() override;
  void WriteControls() override;
  int FileCount() override;
  CString FileAt(int index) override;
  CString Destination() override;
  BOOL NumberedTags() override;
  void SetProgressRange(int upper) override;
  void SetProgressPos(int pos) override;
  void AddFailed(const CString& line) override;
  void EnableQuit(BOOL enable) override;
  void ShowMessage(const CString& text) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // The two system dialogs, replaceable in tests.  RunFileDialog returns
  // IDOK or IDCANCEL and the dialog's extended error.
  virtual INT_PTR RunFileDialog(CFileDialog& dialog, DWORD& extended_error);
  virtual std::wstring RunFolderBrowser();

  HICON m_hIcon;

 private:
  k4t::Services m_services;
  // Adds the paths the ANSI code page holds; tells the others in one box.
  void AddFiles(const std::vector<std::wstring>& paths);

  DECLARE_MESSAGE_MAP()
};
