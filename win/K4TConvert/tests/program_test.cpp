// K4TConvert.exe as a process: the registration switches and their AppID
// entries, a switch that is not at the very end, the message-box caption,
// and the embedded start that waits in the message loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "win/K4TConvert/tests/test_support.h"

namespace k4t::apptest {
namespace {

const char kAppId[] = "{135249D9-D47A-43CF-8A1C-FECA55815B3D}";
const wchar_t kDialogCaption[] = L"VarnoKIT - Convert f\u00fcr K4T - Dateien";

class Program {
 public:
  explicit Program(const std::string& command_line) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string line = command_line;
    started_ = ::CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info_);
  }
  ~Program() {
    if (!started_) return;
    if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(info_.hProcess, 99);
    ::CloseHandle(info_.hThread);
    ::CloseHandle(info_.hProcess);
  }
  bool started() const { return started_; }
  // The exit code, or STILL_ACTIVE when it did not end in time.
  DWORD Wait(DWORD milliseconds) {
    if (::WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = 0;
    ::GetExitCodeProcess(info_.hProcess, &code);
    return code;
  }
  // A top-level dialog window of the process with that caption (null: any).
  HWND FindDialog(const wchar_t* caption, DWORD milliseconds) const {
    const DWORD start = ::GetTickCount();
    do {
      Search search{info_.dwProcessId, caption, nullptr};
      ::EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
      if (search.found) return search.found;
      ::Sleep(50);
    } while (::GetTickCount() - start < milliseconds);
    return nullptr;
  }
  DWORD thread_id() const { return info_.dwThreadId; }

 private:
  struct Search {
    DWORD process;
    const wchar_t* caption;
    HWND found;
  };
  static BOOL CALLBACK Match(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    wchar_t class_name[32] = {};
    ::GetClassNameW(window, class_name, 32);
    if (process != search->process || lstrcmpW(class_name, L"#32770") != 0) return TRUE;
    wchar_t caption[128] = {};
    ::GetWindowTextW(window, caption, 128);
    if (search->caption == nullptr || lstrcmpW(caption, search->caption) == 0) {
      search->found = window;
      return FALSE;
    }
    return TRUE;
  }

  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

bool KeyExists(const char* path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  ::RegCloseKey(key);
  return true;
}

std::string StringValue(const char* path, const char* name) {
  char buffer[256] = {};
  DWORD size = sizeof buffer;
  if (::RegGetValueA(HKEY_CLASSES_ROOT, path, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
    return "<none>";
  return buffer;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder with a hyphen in its name: the "-" in the path must not
    // disturb the switch scan.
    exe_ = dir_.Folder("k4t-tools") + "\\K4TConvert.exe";
    ASSERT_TRUE(::CopyFileA(WindowsPath(K4TCONVERT_EXE).c_str(), exe_.c_str(), FALSE)) << K4TCONVERT_EXE;
  }
  DWORD Run(const std::string& arguments) {
    Program program("\"" + exe_ + "\"" + arguments);
    EXPECT_TRUE(program.started());
    const DWORD code = program.Wait(30000);
    EXPECT_NE(STILL_ACTIVE, code) << "K4TConvert" << arguments << " did not end (a window?)";
    return code;
  }
  std::string AppIdKey() const { return std::string("AppID\\") + kAppId; }

  ScratchDir dir_;
  std::string exe_;
};

TEST_F(ProgramTest, RegServerWritesTheAppIdEntriesUnregServerRemovesThem) {
  Run(" /regserver");
  EXPECT_EQ(kAppId, StringValue("AppID\\K4TConvert.EXE", "AppID"));
  EXPECT_EQ("K4TConvert", StringValue(AppIdKey().c_str(), nullptr));

  // The first candidate is followed by more text; the last one counts.
  Run(" /RegServer /UnregServer");
  EXPECT_FALSE(KeyExists("AppID\\K4TConvert.EXE"));
  EXPECT_FALSE(KeyExists(AppIdKey().c_str()));
  EXPECT_TRUE(KeyExists("AppID"));

  Run(" -REGSERVER");
  EXPECT_TRUE(KeyExists("AppID\\K4TConvert.EXE"));
  Run(" -unregserver");
  EXPECT_FALSE(KeyExists("AppID\\K4TConvert.EXE"));
}

TEST_F(ProgramTest, SwitchFollowedByABlankShowsTheDialog) {
  Program program("\"" + exe_ + "\" /RegServer ");
  ASSERT_TRUE(program.started());
  HWND dialog = program.FindDialog(kDialogCaption, 20000);
  ASSERT_NE(nullptr, dialog) << "the main dialog did not appear";
  EXPECT_FALSE(KeyExists("AppID\\K4TConvert.EXE"));

  // "&Konvertieren" with an empty list: a message box captioned with the
  // program's name.
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, 1005)));
  HWND box = program.FindDialog(L"K4TConvert", 10000);
  ASSERT_NE(nullptr, box) << "no message box captioned K4TConvert";
  char text[256] = {};
  ::GetWindowTextA(::GetDlgItem(box, 0xFFFF), text, sizeof text);
  EXPECT_STREQ("Bitte Dateien zum konvertieren angeben", text);
  ::PostMessageA(box, WM_COMMAND, IDOK, 0);

  // "&Beenden" ends the dialog and the program.
  for (int i = 0; i < 100 && program.FindDialog(L"K4TConvert", 0) != nullptr; ++i) ::Sleep(50);
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
  EXPECT_EQ(0u, program.Wait(20000));
}

TEST_F(ProgramTest, EmbeddedStartWaitsWithoutAWindowUntilQuit) {
  Program program("\"" + exe_ + "\" /Embedding");
  ASSERT_TRUE(program.started());
  EXPECT_EQ(STILL_ACTIVE, program.Wait(1500));
  EXPECT_EQ(nullptr, program.FindDialog(nullptr, 0));
  bool posted = false;
  for (int i = 0; i < 100 && !posted; ++i) {
    posted = ::PostThreadMessageA(program.thread_id(), WM_QUIT, 0, 0) != FALSE;
    if (!posted) ::Sleep(50);
  }
  ASSERT_TRUE(posted);
  EXPECT_EQ(0u, program.Wait(20000));
}

}  // namespace
}  // namespace k4t::apptest
