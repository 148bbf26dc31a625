// Entry flows that run the module's application object: AfxWinMain for a
// program, AfxDllAttach/AfxDllDetach for a regular DLL.  No exception of the
// application's code leaves these functions.
#include "win/framework/win_app.h"

namespace {

// Set while a DLL's InitInstance succeeded and its ExitInstance is due.
bool g_dll_instance_running = false;

}  // namespace

int AfxWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR lpCmdLine, int nCmdShow) {
  AfxGetStaticModuleState()->m_hCurrentInstanceHandle = hInstance;
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  try {
    app->InitModule(hInstance, lpCmdLine, nCmdShow);
    if (!app->InitInstance()) return app->ExitInstance();
    return app->Run();
  } catch (...) {
    return -1;
  }
}

BOOL AfxDllAttach(HINSTANCE hInstance) {
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  state->m_hCurrentInstanceHandle = hInstance;
  state->m_bDll = true;
  CWinApp* app = state->m_pCurrentWinApp;
  if (app == nullptr) return TRUE;  // a DLL without an application object
  AFX_MANAGE_STATE(state);
  try {
    app->InitModule(hInstance, "", SW_HIDE);
    if (app->InitInstance()) {
      g_dll_instance_running = true;
      return TRUE;
    }
  } catch (...) {
  }
  try {
    app->ExitInstance();
  } catch (...) {
  }
  return FALSE;
}

void AfxDllDetach() {
  if (!g_dll_instance_running) return;
  g_dll_instance_running = false;
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  CWinApp* app = state->m_pCurrentWinApp;
  if (app == nullptr) return;
  AFX_MANAGE_STATE(state);
  try {
    app->ExitInstance();
  } catch (...) {
  }
}
