// The application object of K4TConvert: COM set-up and shut-down, the
// registration switches, and the modal run of the main dialog.
#pragma once

#include "io/services.h"
#include "win/framework/win_app.h"

class CConvertApp : public CWinApp {
 public:
  // The main dialog's batch run reaches the files through `services`.
  explicit CConvertApp(const k4t::Services& services);

  BOOL InitInstance() override;
  int ExitInstance() override;

  // Sets up COM and handles "/RegServer" and "/UnregServer"; FALSE: end.
  BOOL InitCom();

  BOOL m_bComReady = FALSE;  // COM and the COM module are to be shut down at exit
  DWORD m_dwComThread = 0;   // the thread that set the COM module up
  k4t::Services m_services;

  DECLARE_MESSAGE_MAP()
};
