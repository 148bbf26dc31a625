// The application object: one per module, constructed statically.  In a
// program AfxWinMain runs it (InitInstance, then the message loop or
// ExitInstance); in a regular DLL AfxDllAttach/AfxDllDetach run
// InitInstance and ExitInstance from the DLL's entry point.
#pragma once

#include <windows.h>

#include <string>

#include "win/framework/cmd_target.h"
#include "win/framework/command_line_info.h"
#include "win/framework/module_state.h"

#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

class CWnd;

class CWinApp : public CCmdTarget {
 public:
  // Without a name the application is named after its module file.
  explicit CWinApp(const char* pszAppName = nullptr);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // FALSE ends the program (or refuses the DLL load) after ExitInstance.
  virtual BOOL InitInstance();
  // The exit code of the program.
  virtual int ExitInstance();
  // The message loop: runs until WM_QUIT, then returns ExitInstance().
  virtual int Run();
  // Gives the application a look at a message before it is dispatched.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Commands that no window handled, routed through the message map.
  virtual BOOL OnCmdMsg(UINT nID);

  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadIcon(const char* lpszResourceName) const;
  // No help file is shipped: the help command does nothing.
  void OnHelp();
  // Kept for the start-up sequence; the system draws 3-D controls itself.
  BOOL Enable3dControls() { return TRUE; }

  // Called once by AfxWinMain or AfxDllAttach with the module's handle.
  void InitModule(HINSTANCE hInstance, const char* lpCmdLine, int nCmdShow);

  HINSTANCE m_hInstance = nullptr;
  const char* m_pszAppName = nullptr;  // points into app_name_
  const char* m_pszExeName = nullptr;  // module file name without extension
  const char* m_lpCmdLine = "";
  int m_nCmdShow = SW_SHOWNORMAL;
  CWnd* m_pMainWnd = nullptr;
  int m_nExitCode = 0;  // wParam of the WM_QUIT that ended Run

 private:
  std::string app_name_;
  std::string exe_name_;
  bool explicit_name_ = false;
};

CWinApp* AfxGetApp();

// The program entry flow; WinMain of a framework program just calls this.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// Regular-DLL hooks for DllMain: DLL_PROCESS_ATTACH returns
// AfxDllAttach(hinst), DLL_PROCESS_DETACH calls AfxDllDetach().  FALSE from
// AfxDllAttach refuses the load; ExitInstance has already run then and a
// later AfxDllDetach does nothing.
BOOL AfxDllAttach(HINSTANCE hInstance);
void AfxDllDetach();

// Nothing to switch on: the programs host no ActiveX controls.
inline void AfxEnableControlContainer() {}

// The file name of a module path without folder and extension.
std::string AfxModuleBaseName(const std::string& path);
