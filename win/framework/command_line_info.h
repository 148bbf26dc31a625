// What the framework's command-line parser makes of a program's arguments.
#pragma once

#include <windows.h>

#include <string>

class CCommandLineInfo {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  CCommandLineInfo() = default;
  virtual ~CCommandLineInfo() = default;

  // Called once per argument, the leading "-" or "/" of a flag removed.
  virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;   // "/Embedding": started by COM as a server
  BOOL m_bRunAutomated = FALSE;  // "/Automation": started by an automation client
  int m_nShellCommand = FileNew;
  std::string m_strFileName;     // first plain argument
  std::string m_strPrinterName;  // second plain argument (print to)
};

// Feeds every argument of argv[1..argc-1] to info.ParseParam.
void AfxParseCommandLine(CCommandLineInfo& info, int argc, char** argv);
