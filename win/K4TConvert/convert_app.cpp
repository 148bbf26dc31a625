#include "win/K4TConvert/convert_app.h"

#include <objbase.h>

#include "win/K4TConvert/app_registration.h"
#include "win/K4TConvert/convert_dialog.h"
#include "win/K4TConvert/registration_switch.h"
#include "win/com/com_module.h"

BEGIN_MESSAGE_MAP(CConvertApp, CWinApp)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CConvertApp::CConvertApp(const k4t::Services& services) : m_services(services) {}

BOOL CConvertApp::InitCom() {
  m_bComReady = TRUE;
  if (FAILED(::CoInitialize(nullptr))) {
    m_bComReady = FALSE;
    return FALSE;
  }
  // The program offers no classes: an empty class table.
  k4t::com::ComModule& module = k4t::com::CurrentModule();
  if (!module.Init(nullptr, 0, m_hInstance, &GUID_NULL)) {
    m_bComReady = FALSE;
    ::CoUninitialize();
    return FALSE;
  }
  m_dwComThread = ::GetCurrentThreadId();

  const k4t::RegistrationSwitch registration = k4t::ScanRegistrationSwitch(::GetCommandLineA());
  if (registration != k4t::RegistrationSwitch::kNone) {
    k4t::UpdateProgramRegistration(m_hInstance, registration == k4t::RegistrationSwitch::kRegister);
    m_bComReady = FALSE;
    module.Term();
    ::CoUninitialize();
    return FALSE;
  }
  // Class objects for other processes would be registered here; the table
  // is empty, so there is nothing to register and nothing can fail.
  return TRUE;
}

BOOL CConvertApp::InitInstance() {
  if (!InitCom()) return FALSE;
  AfxEnableControlContainer();

  CCommandLineInfo command_line;
  ParseCommandLine(command_line);
  // Started by COM: no window; the message loop runs until WM_QUIT.
  if (command_line.m_bRunEmbedded || command_line.m_bRunAutomated) return TRUE;

  Enable3dControls();
  CConvertDialog dialog(m_services);
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

int CConvertApp::ExitInstance() {
  if (m_bComReady) {
    // No class objects were registered, so none are revoked.
    k4t::com::CurrentModule().Term();
    ::CoUninitialize();
    m_bComReady = FALSE;
  }
  return CWinApp::ExitInstance();
}
