// Per-module framework state and the switch between modules.
//
// The framework is a static library, so every module that links it (the
// program, a regular DLL) has its own state object.  Code that a foreign
// module calls into (a COM method of a DLL) switches the current state to
// its own module with AFX_MANAGE_STATE for the length of the call, so that
// AfxGetApp(), AfxGetResourceHandle() and friends answer for that module.
#pragma once

#include <windows.h>

class CWinApp;

struct AFX_MODULE_STATE {
  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  const char* m_lpszCurrentAppName = nullptr;
  bool m_bDll = false;
};

// The state of the module this code is linked into.
AFX_MODULE_STATE* AfxGetStaticModuleState();
// The state in effect on this thread: the one last switched to, or the
// static one of this module when no switch is active.
AFX_MODULE_STATE* AfxGetModuleState();

// Scope object: makes `state` current for this thread and restores the
// previous state when the scope ends (also on early return).
class AFX_MAINTAIN_STATE {
 public:
  explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE();
  AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
  AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

 private:
  AFX_MODULE_STATE* previous_;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE afxManagedModuleState_(p)

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);
const char* AfxGetAppName();
