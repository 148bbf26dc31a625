#include "win/framework/module_state.h"

namespace {

AFX_MODULE_STATE g_static_module_state;
// Null while no AFX_MANAGE_STATE scope is active on the thread.
thread_local AFX_MODULE_STATE* t_current_module_state = nullptr;

}  // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() { return &g_static_module_state; }

AFX_MODULE_STATE* AfxGetModuleState() {
  return t_current_module_state ? t_current_module_state : &g_static_module_state;
}

AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* state)
    : previous_(t_current_module_state) {
  t_current_module_state = state;
}

AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE() { t_current_module_state = previous_; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxGetResourceHandle() {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  return state->m_hCurrentResourceHandle ? state->m_hCurrentResourceHandle
                                         : state->m_hCurrentInstanceHandle;
}

void AfxSetResourceHandle(HINSTANCE resources) {
  AfxGetModuleState()->m_hCurrentResourceHandle = resources;
}

const char* AfxGetAppName() {
  const char* name = AfxGetModuleState()->m_lpszCurrentAppName;
  return name ? name : "";
}
