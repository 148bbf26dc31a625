#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "io/win32/path_encoding.h"
#include "cli/program_arguments.h"

namespace k4t {
namespace {

bool HasWildcard(const std::wstring& argument) {
  return argument.find_first_of(L"*?") != std::wstring::npos;
}

// The files that `pattern` matches, each spelt with the pattern's folder as
// typed; none when nothing matches (folders never do: the arguments name
// files).
std::vector<std::wstring> Matches(const std::wstring& pattern) {
  const size_t cut = pattern.find_last_of(L"\\/:");
  const std::wstring folder = cut == std::wstring::npos ? std::wstring() : pattern.substr(0, cut + 1);
  if (HasWildcard(folder)) return {};  // wildcards in the last part only, as cmd's own commands
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(folder + found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

ProgramArguments::ProgramArguments(int& argc, char**& argv) {
  UseUtf8Paths();
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return;  // keep what the C library made of it
  for (int i = 0; i < count; ++i) {
    const std::wstring argument = wide[i];
    std::vector<std::wstring> expanded;
    if (i > 0 && argument[0] != L'-' && HasWildcard(argument)) expanded = Matches(argument);
    if (expanded.empty()) expanded.push_back(argument);
    for (const std::wstring& one : expanded) texts_.push_back(Utf8Text(one));
  }
  ::LocalFree(wide);
  for (std::string& text : texts_) pointers_.push_back(&text[0]);
  pointers_.push_back(nullptr);
  argc = static_cast<int>(texts_.size());
  argv = pointers_.data();
}

}  // namespace k4t
