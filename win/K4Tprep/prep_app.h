// The application object of K4Tprep.dll: sets up the component module when
// the library is loaded and tears it down when it is removed; and the
// pre-parser that the component's objects share.
#pragma once

#include "legacy/preparser.h"
#include "win/framework/win_app.h"

class CPrepApp : public CWinApp {
 public:
  CPrepApp();

  BOOL InitInstance() override;
  int ExitInstance() override;
};

namespace k4t {

// The pre-parser that every K4TParser of the process works on: the
// process-wide translator over the system's services, made at first use.
PreParser& ComponentPreParser();

}  // namespace k4t
