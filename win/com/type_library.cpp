#include "win/com/type_library.h"

#include "win/com/com_ptr.h"
#include "win/com/registrar.h"

namespace k4t::com {

std::wstring TypeLibFileBeside(const std::wstring& path) {
  const size_t dot = path.find_last_of(L'.');
  return (dot == std::wstring::npos ? path : path.substr(0, dot)) + L".tlb";
}

std::wstring HelpDirectoryOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

HRESULT LoadModuleTypeLib(HMODULE module, ITypeLib** library, std::wstring* loaded_from) {
  *library = nullptr;
  const std::wstring path = ModulePath(module);
  if (path.empty()) return HRESULT_FROM_WIN32(::GetLastError());
  HRESULT hr = ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library);
  if (SUCCEEDED(hr)) {
    if (loaded_from) *loaded_from = path;
    return hr;
  }
  const std::wstring beside = TypeLibFileBeside(path);
  hr = ::LoadTypeLibEx(beside.c_str(), REGKIND_NONE, library);
  if (SUCCEEDED(hr) && loaded_from) *loaded_from = beside;
  return hr;
}

HRESULT RegisterModuleTypeLib(HMODULE module) {
  Ptr<ITypeLib> library;
  std::wstring path;
  HRESULT hr = LoadModuleTypeLib(module, library.Out(), &path);
  if (FAILED(hr)) return hr;
  std::wstring help_directory = HelpDirectoryOf(path);
  hr = ::RegisterTypeLib(library.get(), path.data(), help_directory.empty() ? nullptr : help_directory.data());
  return hr;
}

HRESULT UnregisterModuleTypeLib(HMODULE module) {
  Ptr<ITypeLib> library;
  std::wstring path;
  if (FAILED(LoadModuleTypeLib(module, library.Out(), &path))) return S_OK;
  TLIBATTR* attr = nullptr;
  HRESULT hr = library->GetLibAttr(&attr);
  if (FAILED(hr)) return hr;
  hr = S_OK;
  using UnRegisterTypeLibFn = HRESULT(WINAPI*)(REFGUID, WORD, WORD, LCID, SYSKIND);
  if (HMODULE oleaut = ::LoadLibraryW(L"oleaut32.dll")) {
    auto unregister = reinterpret_cast<UnRegisterTypeLibFn>(
        reinterpret_cast<void*>(::GetProcAddress(oleaut, "UnRegisterTypeLib")));
    if (unregister != nullptr)
      hr = unregister(attr->guid, attr->wMajorVerNum, attr->wMinorVerNum, attr->lcid, attr->syskind);
    ::FreeLibrary(oleaut);
  }
  library->ReleaseTLibAttr(attr);
  return hr;
}

}  // namespace k4t::com
