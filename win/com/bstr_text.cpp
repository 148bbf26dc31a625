#include "win/com/bstr_text.h"

namespace k4t::com {
namespace {

// `exact`: no best-fit look-alikes, and nothing when the default character
// had to be used.
std::optional<std::string> ToAnsi(const wchar_t* text, int length, bool exact) {
  if (length <= 0) return std::string();
  const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
  BOOL used_default = FALSE;
  BOOL* used_default_flag = exact ? &used_default : nullptr;
  const int needed = ::WideCharToMultiByte(CP_ACP, flags, text, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return exact ? std::nullopt : std::optional<std::string>(std::string());
  std::string result(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_ACP, flags, text, length, result.data(), needed, nullptr, used_default_flag);
  if (used_default) return std::nullopt;
  return result;
}

std::wstring ToWide(const std::string& text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return {};
  std::wstring result(static_cast<size_t>(needed), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), length, result.data(), needed);
  return result;
}

}  // namespace

std::string BstrToAnsi(BSTR text) {
  if (text == nullptr) return {};
  return *ToAnsi(text, static_cast<int>(::SysStringLen(text)), false);
}

std::optional<std::string> BstrToAnsiExact(BSTR text) {
  if (text == nullptr) return std::string();
  return ToAnsi(text, static_cast<int>(::SysStringLen(text)), true);
}

std::optional<std::string> WideToAnsiExact(const std::wstring& text) {
  return ToAnsi(text.data(), static_cast<int>(text.size()), true);
}

BSTR AnsiToBstr(const std::string& text) {
  const std::wstring wide = ToWide(text);
  return ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::wstring AnsiToWide(const std::string& text) { return ToWide(text); }

std::string WideToAnsi(const std::wstring& text) {
  return *ToAnsi(text.data(), static_cast<int>(text.size()), false);
}

}  // namespace k4t::com
