#include "win/K4Tprep/prep_app.h"

#include "K4Tprep.h"
#include "win/com/com_module.h"
#include "io/services.h"
#include "win/K4Tprep/k4t_parser.h"

namespace {

// The class table: K4TParser is the one creatable class.
k4t::com::ClassEntry g_classes[] = {
    {&CLSID_K4TParser, &k4t::K4TParser::UpdateRegistry, &k4t::K4TParser::Make},
};

}  // namespace

CPrepApp theApp;

CPrepApp::CPrepApp() : CWinApp("K4Tprep") {}

BOOL CPrepApp::InitInstance() {
  if (!k4t::com::CurrentModule().Init(g_classes, 1, m_hInstance, &LIBID_K4TPREPLib)) return FALSE;
  return CWinApp::InitInstance();
}

int CPrepApp::ExitInstance() {
  k4t::com::CurrentModule().Term();
  return CWinApp::ExitInstance();
}

k4t::PreParser& k4t::ComponentPreParser() {
  // The component's one use of the system's services: its objects reach
  // files and temporary names only through this pre-parser.
  static const Services system = SystemServices();
  static PreParser preparser(ProcessLegacyTranslator(), system.files, system.paths);
  return preparser;
}
