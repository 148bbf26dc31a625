#include "win/framework/win_app.h"

CWinApp::CWinApp(const char* pszAppName) {
  if (pszAppName != nullptr) {
    app_name_ = pszAppName;
    explicit_name_ = true;
    m_pszAppName = app_name_.c_str();
  }
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  state->m_pCurrentWinApp = this;
  state->m_lpszCurrentAppName = m_pszAppName;
}

CWinApp::~CWinApp() {
  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  if (state->m_pCurrentWinApp == this) {
    state->m_pCurrentWinApp = nullptr;
    state->m_lpszCurrentAppName = nullptr;
  }
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_nExitCode; }

BOOL CWinApp::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

BOOL CWinApp::OnCmdMsg(UINT nID) { return RouteCommand(nID); }

void CWinApp::OnHelp() {}

int CWinApp::Run() {
  MSG msg;
  for (;;) {
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      m_nExitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) {
      m_nExitCode = -1;
      break;
    }
    if (!PreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  return ExitInstance();
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  AfxParseCommandLine(rCmdInfo, __argc, __argv);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return LoadIcon(MAKEINTRESOURCEA(nIDResource));
}

HICON CWinApp::LoadIcon(const char* lpszResourceName) const {
  return ::LoadIconA(AfxGetResourceHandle(), lpszResourceName);
}

std::string AfxModuleBaseName(const std::string& path) {
  std::string::size_type slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string::size_type dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

void CWinApp::InitModule(HINSTANCE hInstance, const char* lpCmdLine, int nCmdShow) {
  m_hInstance = hInstance;
  m_lpCmdLine = lpCmdLine ? lpCmdLine : "";
  m_nCmdShow = nCmdShow;

  // Long paths are possible; grow the buffer until the name fits.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = ::GetModuleFileNameA(hInstance, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) {
      path.clear();
      break;
    }
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  exe_name_ = AfxModuleBaseName(path);
  m_pszExeName = exe_name_.c_str();
  if (!explicit_name_) {
    app_name_ = exe_name_;
    m_pszAppName = app_name_.c_str();
  }

  AFX_MODULE_STATE* state = AfxGetStaticModuleState();
  state->m_hCurrentInstanceHandle = hInstance;
  if (state->m_hCurrentResourceHandle == nullptr) state->m_hCurrentResourceHandle = hInstance;
  state->m_lpszCurrentAppName = m_pszAppName;
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }
