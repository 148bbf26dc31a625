// Waits until a top-level window whose title begins with the given text
// exists: the event a test of a program's start waits for.
//   wait_for_window.exe TITLE_START SECONDS
// Exit 0 once such a window exists, 1 if none came within SECONDS (a bound
// for a broken start, far above a normal one), 2 on a usage error.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

struct Search {
  std::wstring title_start;
  bool found = false;
};

BOOL CALLBACK Look(HWND window, LPARAM search_address) {
  auto& search = *reinterpret_cast<Search*>(search_address);
  wchar_t title[512] = L"";
  ::GetWindowTextW(window, title, 512);
  if (std::wcsncmp(title, search.title_start.c_str(), search.title_start.size()) != 0) return TRUE;
  search.found = true;
  return FALSE;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) return 2;
  Search search{argv[1]};
  const ULONGLONG bound = ::GetTickCount64() + 1000ull * std::wcstoul(argv[2], nullptr, 10);
  while (true) {
    ::EnumWindows(Look, reinterpret_cast<LPARAM>(&search));
    if (search.found) return 0;
    if (::GetTickCount64() > bound) return 1;
    ::Sleep(50);  // polls the state; the bound only ends a broken start
  }
}
