#include "win/com/registrar.h"

#include <algorithm>

#include "win/com/com_ptr.h"

namespace k4t::com {

const CLSID CLSID_Registrar = {0x44EC053A, 0x400F, 0x11D0, {0x9D, 0xCD, 0x00, 0xA0, 0xC9, 0x03, 0x91, 0xD3}};
const IID IID_IRegistrar = {0x44EC053B, 0x400F, 0x11D0, {0x9D, 0xCD, 0x00, 0xA0, 0xC9, 0x03, 0x91, 0xD3}};

std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  ::StringFromGUID2(guid, text, 40);
  return text;
}

std::wstring ModulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

std::wstring QuoteForScript(const std::wstring& text) {
  std::wstring quoted;
  quoted.reserve(text.size());
  for (wchar_t c : text) {
    quoted += c;
    if (c == L'\'') quoted += L'\'';
  }
  return quoted;
}

namespace {

// COM for the duration of one call, when the caller has not set it up.
class ComForCall {
 public:
  ComForCall() = default;
  void Start() { hr_ = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComForCall() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  ComForCall(const ComForCall&) = delete;
  ComForCall& operator=(const ComForCall&) = delete;

 private:
  HRESULT hr_ = E_FAIL;
};

}  // namespace

HRESULT RunRegistryScript(HMODULE module, UINT resource_id, bool install,
                          const Replacements& extra) {
  const std::wstring path = ModulePath(module);
  if (path.empty()) return HRESULT_FROM_WIN32(::GetLastError());

  ComForCall com;
  Ptr<IRegistrar> registrar;
  HRESULT hr = ::CoCreateInstance(CLSID_Registrar, nullptr, CLSCTX_INPROC_SERVER, IID_IRegistrar,
                                  registrar.OutVoid());
  if (hr == CO_E_NOTINITIALIZED) {
    com.Start();
    hr = ::CoCreateInstance(CLSID_Registrar, nullptr, CLSCTX_INPROC_SERVER, IID_IRegistrar,
                            registrar.OutVoid());
  }
  if (FAILED(hr)) return hr;

  // The module path, unless the caller gives its own form of it.
  const bool caller_names_module = std::any_of(extra.begin(), extra.end(), [](const auto& r) {
    return ::lstrcmpiW(r.first.c_str(), L"MODULE") == 0;
  });
  if (!caller_names_module) {
    const std::wstring quoted_path = QuoteForScript(path);
    hr = registrar->AddReplacement(L"MODULE", quoted_path.c_str());
    if (SUCCEEDED(hr)) hr = registrar->AddReplacement(L"Module", quoted_path.c_str());
  }
  for (const auto& [key, value] : extra) {
    if (FAILED(hr)) break;
    hr = registrar->AddReplacement(key.c_str(), value.c_str());
  }
  if (SUCCEEDED(hr)) {
    const LPCOLESTR id = MAKEINTRESOURCEW(resource_id);
    hr = install ? registrar->ResourceRegisterSz(path.c_str(), id, L"REGISTRY")
                 : registrar->ResourceUnregisterSz(path.c_str(), id, L"REGISTRY");
  }
  return hr;
}

}  // namespace k4t::com
