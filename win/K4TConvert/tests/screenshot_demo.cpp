// The main dialog filled with sample entries and a half-full progress bar,
// for the screenshot that scripts/screenshot.sh takes under Xvfb.  Ends by
// itself after the number of seconds given as its argument (default 20).
#include <cstdlib>

#include "win/K4TConvert/convert_dialog.h"
#include "win/framework/win_app.h"

namespace {

// Told apart by this id in OnWndMsg, where WM_TIMER carries it in wParam.
constexpr UINT_PTR kEndTimer = 1;

class SampleDialog : public CConvertDialog {
 public:
  explicit SampleDialog(UINT seconds) : CConvertDialog(k4t::SystemServices()), seconds_(seconds) {}

 protected:
  // The base class sets up first; its result is returned unchanged, so its choice of initial focus
  // stands.
  BOOL OnInitDialog() override {
    BOOL result = CConvertDialog::OnInitDialog();
    for (const char* path : {"C:\\Projekte\\Steuerung\\zaehler.k4t", "C:\\Projekte\\Steuerung\\ringpuffer.k4t",
                             "C:\\Projekte\\Steuerung\\kein_k4t.c", "C:\\Projekte\\Anzeige\\menue.k4t"})
      m_listFiles.AddString(path);
    m_strDestination = "C:\\Projekte\\Konvertiert";
    m_bNumberedTags = FALSE;
    // FALSE copies from the members to the controls; without this call the destination and the
    // check box state set above would not show.
    UpdateData(FALSE);
    m_progress.SetRange(0, 4);
    m_progress.SetPos(3);
    m_listFailed.AddString("C:\\Projekte\\Steuerung\\kein_k4t.c");
    ::SetTimer(m_hWnd, kEndTimer, seconds_ * 1000, nullptr);
    return result;
  }
  // Only this class's own timer is taken here. Other messages, timers with another id included, go
  // on to the base class.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_TIMER && wParam == kEndTimer) {
      EndDialog(IDOK);
      return TRUE;
    }
    return CConvertDialog::OnWndMsg(message, wParam, lParam, pResult);
  }

 private:
  UINT seconds_;
};

class SampleApp : public CWinApp {
 public:
  SampleApp() : CWinApp("K4TConvert") {}
  BOOL InitInstance() override {
    // Text that is no number gives 0, so "abc", "0" and "-5" end up at 20 seconds in the next
    // line, as no argument does.
    const int seconds = m_lpCmdLine[0] ? std::atoi(m_lpCmdLine) : 20;
    SampleDialog dialog(seconds > 0 ? static_cast<UINT>(seconds) : 20u);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The dialog is a local object, so the pointer must not outlive it.
    m_pMainWnd = nullptr;
    // DoModal has already run the message loop; FALSE keeps the framework from starting another.
    return FALSE;
  }
};

SampleApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  return AfxWinMain(instance, previous, command_line, show);
}
