// The framework layer: the DLL entry hooks around InitInstance and
// ExitInstance, the module-state switch, application names, message-map
// routing through base classes, data exchange, and a dialog procedure that
// keeps a handler's exception to itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "tests/support/windows/thread_watcher.h"
#include "win/framework/dialog.h"
#include "win/framework/module_state.h"
#include "win/framework/win_app.h"

namespace {

class CountingApp : public CWinApp {
 public:
  enum class Start { kSucceed, kRefuse, kThrow };
  explicit CountingApp(Start start) : start_(start) {}
  BOOL InitInstance() override {
    ++init_runs;
    if (start_ == Start::kThrow) throw std::runtime_error("start-up failed");
    return start_ == Start::kSucceed;
  }
  int ExitInstance() override {
    ++exit_runs;
    return 0;
  }
  int init_runs = 0;
  int exit_runs = 0;

 private:
  Start start_;
};

TEST(DllHooks, InitAndExitInstanceRunOnceEach) {
  const struct {
    CountingApp::Start start;
    BOOL attached;
  } cases[] = {
      {CountingApp::Start::kSucceed, TRUE},
      {CountingApp::Start::kRefuse, FALSE},
      {CountingApp::Start::kThrow, FALSE},
  };
  for (const auto& c : cases) {
    CountingApp app(c.start);
    EXPECT_EQ(c.attached, AfxDllAttach(::GetModuleHandleA(nullptr)));
    EXPECT_EQ(1, app.init_runs);
    // A refused load has had its ExitInstance already; the system's detach
    // call that follows must not run it again.
    EXPECT_EQ(c.attached ? 0 : 1, app.exit_runs);
    AfxDllDetach();
    AfxDllDetach();
    EXPECT_EQ(1, app.exit_runs);
    EXPECT_EQ(&app, AfxGetApp());
  }
  EXPECT_EQ(nullptr, AfxGetApp());
}

TEST(AppName, FromTheModuleFileUnlessGiven) {
  {
    CWinApp app;
    app.InitModule(::GetModuleHandleA(nullptr), "", SW_SHOW);
    EXPECT_STREQ("k4tframework_tests", app.m_pszAppName);
    EXPECT_STREQ("k4tframework_tests", AfxGetAppName());
  }
  {
    CWinApp app("Named");
    app.InitModule(::GetModuleHandleA(nullptr), "", SW_SHOW);
    EXPECT_STREQ("Named", app.m_pszAppName);
    EXPECT_STREQ("k4tframework_tests", app.m_pszExeName);
  }
  EXPECT_EQ("K4TConvert", AfxModuleBaseName("C:\\Program Files\\K4T\\K4TConvert.exe"));
  EXPECT_EQ("K4Tprep", AfxModuleBaseName("Z:/build/bin/K4Tprep.dll"));
  EXPECT_EQ("my.tool", AfxModuleBaseName("C:\\a.b\\my.tool.exe"));
  EXPECT_EQ("noext", AfxModuleBaseName("noext"));
}

TEST(ModuleState, SwitchedForAScopeAndRestored) {
  AFX_MODULE_STATE other;
  other.m_lpszCurrentAppName = "Other";
  AFX_MODULE_STATE* own = AfxGetModuleState();
  EXPECT_EQ(AfxGetStaticModuleState(), own);
  {
    AFX_MANAGE_STATE(&other);
    EXPECT_EQ(&other, AfxGetModuleState());
    EXPECT_STREQ("Other", AfxGetAppName());
    {
      AFX_MANAGE_STATE(AfxGetStaticModuleState());
      EXPECT_EQ(own, AfxGetModuleState());
    }
    EXPECT_EQ(&other, AfxGetModuleState());
  }
  EXPECT_EQ(own, AfxGetModuleState());
}

class BaseTarget : public CCmdTarget {
 public:
  void OnFirst() { calls += "base-first "; }
  void OnSecond() { calls += "base-second "; }
  std::string calls;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BaseTarget, CCmdTarget)
ON_COMMAND(1, OnFirst)
ON_COMMAND(2, OnSecond)
END_MESSAGE_MAP()

class DerivedTarget : public BaseTarget {
 public:
  void OnFirstHere() { calls += "derived-first "; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DerivedTarget, BaseTarget)
ON_COMMAND(1, OnFirstHere)
END_MESSAGE_MAP()

TEST(MessageMap, DerivedEntriesFirstThenTheBaseChain) {
  DerivedTarget target;
  EXPECT_TRUE(target.RouteCommand(1));
  EXPECT_TRUE(target.RouteCommand(2));
  EXPECT_FALSE(target.RouteCommand(3));
  EXPECT_EQ("derived-first base-second ", target.calls);
}

class SmallDialog : public CDialog {
 public:
  SmallDialog() : CDialog(100) {}
  CString text;
  BOOL checked = FALSE;
  int boom_calls = 0;
  void OnBoom() {
    ++boom_calls;
    throw std::runtime_error("handler failed");
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 201, text);
    DDX_Check(pDX, 202, checked);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SmallDialog, CDialog)
ON_BN_CLICKED(200, OnBoom)
END_MESSAGE_MAP()

TEST(Dialog, DataExchangeBothWays) {
  SmallDialog dialog;
  dialog.text = "Zielverzeichnis";
  dialog.checked = TRUE;
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ("Zielverzeichnis", dialog.GetDlgItem(201).GetWindowText());
  EXPECT_EQ(BST_CHECKED, dialog.GetDlgItem(202).SendMessage(BM_GETCHECK));
  dialog.GetDlgItem(201).SetWindowText(std::string(5000, 'x').c_str());  // longer than any fixed buffer
  dialog.GetDlgItem(202).SendMessage(BM_SETCHECK, BST_UNCHECKED);
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(5000, dialog.text.GetLength());
  EXPECT_EQ(FALSE, dialog.checked);
}

TEST(Dialog, HandlerExceptionStaysInsideTheDialogProcedure) {
  SmallDialog dialog;
  ASSERT_TRUE(dialog.Create());
  dialog.GetDlgItem(200).SendMessage(BM_CLICK);
  dialog.GetDlgItem(200).SendMessage(BM_CLICK);
  EXPECT_EQ(2, dialog.boom_calls);
  EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
  // IDOK reaches OnOK through the base map and ends a modeless dialog.
  dialog.SendMessage(WM_COMMAND, IDOK);
  EXPECT_EQ(nullptr, dialog.m_hWnd);
}

TEST(String, FormatGrowsAndCountedBytesStay) {
  CString text;
  text.Format("%s in %s", std::string(3000, 'a').c_str(), "datei.k4t");
  EXPECT_EQ(3013, text.GetLength());
  EXPECT_EQ(text.GetLength() - 9, text.Find("datei.k4t"));
  CString counted("a\0b", 3);
  EXPECT_EQ(3, counted.GetLength());
  EXPECT_EQ(1, CString("C:\\x").ReverseFind('\\') - 1);
  EXPECT_EQ("x", CString("C:\\x").Mid(3));
  EXPECT_EQ("", CString("abc").Mid(7));
  EXPECT_EQ(0, CString("RegServer").CompareNoCase("regserver"));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // tests/support/windows/thread_watcher.h says why.
  const std::string watcher_problem = k4t::test_support::StartMainThreadWatcher();
  if (!watcher_problem.empty()) {
    std::fprintf(stderr, "GoogleTest's watcher of the main thread: %s\n", watcher_problem.c_str());
    return 1;
  }
  // Resources of this program, as a program's AfxWinMain would set them.
  AfxGetStaticModuleState()->m_hCurrentInstanceHandle = ::GetModuleHandleA(nullptr);
  return RUN_ALL_TESTS();
}
