#include "win/framework/command_line_info.h"

namespace {

bool IsFlag(const char* param, const char* name) { return lstrcmpiA(param, name) == 0; }

}  // namespace

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL /*bLast*/) {
  if (pszParam == nullptr) return;
  if (bFlag) {
    if (IsFlag(pszParam, "Embedding")) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
      m_nShellCommand = FileNothing;
    } else if (IsFlag(pszParam, "Automation")) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
      m_nShellCommand = FileNothing;
    } else if (IsFlag(pszParam, "RegServer") || IsFlag(pszParam, "Register")) {
      m_nShellCommand = AppRegister;
    } else if (IsFlag(pszParam, "UnregServer") || IsFlag(pszParam, "Unregister")) {
      m_nShellCommand = AppUnregister;
    } else if (IsFlag(pszParam, "p")) {
      m_nShellCommand = FilePrint;
    } else if (IsFlag(pszParam, "pt")) {
      m_nShellCommand = FilePrintTo;
    } else if (IsFlag(pszParam, "dde")) {
      m_nShellCommand = FileDDE;
    }
    return;
  }
  if (m_strFileName.empty()) {
    m_strFileName = pszParam;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.empty()) {
    m_strPrinterName = pszParam;
  }
}

void AfxParseCommandLine(CCommandLineInfo& info, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* param = argv[i];
    if (param == nullptr) continue;
    BOOL flag = (param[0] == '-' || param[0] == '/') ? TRUE : FALSE;
    if (flag) ++param;
    info.ParseParam(param, flag, i == argc - 1 ? TRUE : FALSE);
  }
}
