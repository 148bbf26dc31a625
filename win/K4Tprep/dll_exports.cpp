// The library's entry point and its four exports (see K4Tprep.def).
#include <windows.h>
#include <objbase.h>

#include "win/com/com_module.h"
#include "win/com/type_library.h"
#include "win/framework/module_state.h"
#include "win/framework/win_app.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return AfxDllAttach(instance);  // runs CPrepApp::InitInstance
    case DLL_PROCESS_DETACH:
      AfxDllDetach();  // runs CPrepApp::ExitInstance
      break;
    default:
      break;
  }
  return TRUE;
}

STDAPI DllCanUnloadNow() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The framework keeps no COM objects of its own here; what counts is the
  // module lock: live objects, client factory references, server locks.
  return k4t::com::CurrentModule().LockCount() == 0 ? S_OK : S_FALSE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* result) {
  return k4t::com::CurrentModule().GetClassObject(clsid, riid, result);
}

// The registration paths build path strings; no allocation failure may
// leave the library through an export.
STDAPI DllRegisterServer() {
  try {
    k4t::com::ComModule& module = k4t::com::CurrentModule();
    const HRESULT hr = module.UpdateClassRegistry(true);
    if (FAILED(hr)) return hr;
    return k4t::com::RegisterModuleTypeLib(module.instance());
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

STDAPI DllUnregisterServer() {
  try {
    k4t::com::ComModule& module = k4t::com::CurrentModule();
    module.UpdateClassRegistry(false);
    k4t::com::UnregisterModuleTypeLib(module.instance());
  } catch (...) {
  }
  return S_OK;
}
