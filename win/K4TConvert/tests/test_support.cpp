/*
 * Creates and removes scratch folders, moves raw bytes in and out of files, converts line ends and
 * paths, and answers message boxes without a user. The message box part works through a
 * thread-local CBT hook: the constructor installs it, the static callback stores what it sees in
 * the live catcher, and the destructor removes it. The callback runs only while the thread
 * activates windows, so boxes shown by other threads are not recorded.
 */
#include "win/K4TConvert/tests/test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <shellapi.h>

namespace k4t::apptest {
namespace {

// The hook callback gets no user data, so it finds its object here. There is one slot, so only one
// catcher may be alive at a time.
MessageBoxCatcher* g_catcher = nullptr;

void RemoveTree(const std::string& path) {
  // SHFileOperation wants a double-NUL-terminated list.
  std::string from = path;
  // c_str() supplies the second NUL. With only one, the shell would read on past the path for
  // further names.
  from.push_back('\0');
  SHFILEOPSTRUCTA op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // No question and no error window, since either would leave an unattended run waiting.
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  ::SHFileOperationA(&op);
}

}  // namespace

ScratchDir::ScratchDir() {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  std::random_device random;
  // Two random numbers keep the folders of parallel or repeated runs apart.
  path_ = std::string(temp) + "k4tconvert-test-" + std::to_string(random()) + std::to_string(random());
  ::CreateDirectoryA(path_.c_str(), nullptr);
}

ScratchDir::~ScratchDir() { RemoveTree(path_); }

// The result of the creation is not looked at, so a second call with the same name just returns
// the path of the existing folder.
std::string ScratchDir::Folder(const std::string& name) const {
  std::string folder = File(name);
  ::CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for folders as well as files.
bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A '\r' already present is not noticed: "a\r\nb" becomes "a\r\r\nb".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string WindowsPath(const std::string& host_path) {
  std::string path = host_path;
  for (char& c : path)
    if (c == '/') c = '\\';
  // Only a rooted path gets the drive: "/x/y" becomes "Z:\x\y", while "x/y" becomes "x\y".
  return path.size() > 0 && path[0] == '\\' ? "Z:" + path : path;
}

MessageBoxCatcher::MessageBoxCatcher() {
  g_catcher = this;
  hook_ = ::SetWindowsHookExA(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
}

MessageBoxCatcher::~MessageBoxCatcher() {
  if (hook_) ::UnhookWindowsHookEx(hook_);
  g_catcher = nullptr;
}

std::vector<std::string> MessageBoxCatcher::texts() const {
  std::vector<std::string> out;
  for (const CaughtMessageBox& box : boxes_) out.push_back(box.text);
  return out;
}

LRESULT CALLBACK MessageBoxCatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_catcher != nullptr) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char class_name[64] = {};
    ::GetClassNameA(window, class_name, sizeof class_name);
    // A message box is a dialog whose text sits in the static control 0xFFFF.
    HWND text_control = ::GetDlgItem(window, 0xFFFF);
    char text_class[64] = {};
    if (text_control) ::GetClassNameA(text_control, text_class, sizeof text_class);
    // #32770 is the class of all standard dialogs, so the static control is checked too; other
    // dialogs stay open and unrecorded.
    if (lstrcmpA(class_name, "#32770") == 0 && lstrcmpiA(text_class, "Static") == 0) {
      CaughtMessageBox box;
      char buffer[4096] = {};
      ::GetWindowTextA(window, buffer, sizeof buffer);
      box.caption = buffer;
      ::GetWindowTextA(text_control, buffer, sizeof buffer);
      box.text = buffer;
      wchar_t wide[4096] = {};
      ::GetWindowTextW(window, wide, 4096);
      box.wide_caption = wide;
      ::GetWindowTextW(text_control, wide, 4096);
      box.wide_text = wide;
      // The box is recorded first, then OK is posted rather than sent, so that the activation in
      // progress can finish before the box closes.
      g_catcher->boxes_.push_back(box);
      ::PostMessageA(window, WM_COMMAND, IDOK, 0);
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void PumpMessages(DWORD milliseconds) {
  const DWORD start = ::GetTickCount();
  MSG msg;
  // The unsigned difference stays right when the tick count wraps round to 0.
  while (::GetTickCount() - start < milliseconds) {
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(5);
  }
}

}  // namespace k4t::apptest
