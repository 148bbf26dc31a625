#include "platform/com/bstr_text.h"

namespace k4t::com {
namespace {

std::string ToAnsi(const wchar_t* text, int length) {
  if (length <= 0) return {};
  const int needed = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return {};
  std::string result(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text, length, result.data(), needed, nullptr, nullptr);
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
  return ToAnsi(text, static_cast<int>(::SysStringLen(text)));
}

BSTR AnsiToBstr(const std::string& text) {
  const std::wstring wide = ToWide(text);
  // The caller owns the result and frees it with SysFreeString.
  return ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::wstring AnsiToWide(const std::string& text) { return ToWide(text); }

std::string WideToAnsi(const std::wstring& text) {
  return ToAnsi(text.data(), static_cast<int>(text.size()));
}

}  // namespace k4t::com
