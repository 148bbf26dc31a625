// The application object of K4Tprep.dll: sets up the component module when
// the library is loaded and tears it down when it is removed.
#pragma once

#include "win/framework/win_app.h"

class CPrepApp : public CWinApp {
 public:
  CPrepApp();

  BOOL InitInstance() override;
  int ExitInstance() override;
};
