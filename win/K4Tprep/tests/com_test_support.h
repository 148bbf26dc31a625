// Helpers of the K4Tprep tests: the DLL loaded by path with its four
// exports, a small interface pointer, BSTR and file helpers, registry reads.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>

#include <gtest/gtest.h>

#include "K4Tprep.h"
#include "win/com/bstr_text.h"
#include "win/com/com_ptr.h"
#include "win/com/registrar.h"

namespace k4t::test {

using com::Bstr;
using com::Ptr;

// Initialises COM (single-threaded apartment) on this thread for a scope.
class Apartment {
 public:
  Apartment() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~Apartment() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  HRESULT result() const { return hr_; }

 private:
  HRESULT hr_;
};

// K4Tprep.dll (or a copy of it) loaded by path, with its four exports.
class Server {
 public:
  explicit Server(const std::wstring& path);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  bool loaded() const { return module_ != nullptr && get_class_object_ != nullptr; }
  HMODULE module() const { return module_; }
  const std::wstring& path() const { return path_; }

  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** result) const {
    return get_class_object_(clsid, riid, result);
  }
  HRESULT CanUnloadNow() const { return can_unload_now_(); }
  HRESULT Register() const { return register_(); }
  HRESULT Unregister() const { return unregister_(); }

  // A new K4TParser asked for `riid`, made by the server's own factory.
  HRESULT Create(REFIID riid, void** result) const;
  Ptr<IPreParser> NewParser() const;

 private:
  std::wstring path_;
  HMODULE module_ = nullptr;
  HRESULT(WINAPI* get_class_object_)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(WINAPI* can_unload_now_)() = nullptr;
  HRESULT(WINAPI* register_)() = nullptr;
  HRESULT(WINAPI* unregister_)() = nullptr;
};

// The system kind of this build's type library and its key under TypeLib.
inline constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
inline const wchar_t* SysKindKey() { return kSysKind == SYS_WIN64 ? L"win64" : L"win32"; }

// The built K4Tprep.dll beside the test program.
std::wstring BuiltDllPath();
// The server of the built DLL, loaded once for the test program.
const Server& BuiltServer();

// A new, empty directory under the temporary directory (with trailing
// backslash); `name` may hold characters such as a quote.
std::wstring NewTestDirectory(const std::wstring& name = L"k4tprep");
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);

// Registry under HKEY_CLASSES_ROOT.
bool KeyExists(const std::wstring& key);
// The string value (`name` null: the default value); "<missing>" if none.
std::wstring RegString(const std::wstring& key, const wchar_t* name = nullptr);

// The component layer's own helpers.
using com::GuidText;
inline std::string Narrow(const std::wstring& text) { return com::WideToAnsi(text); }  // ANSI code page
inline std::wstring Widen(const std::string& text) { return com::AnsiToWide(text); }

}  // namespace k4t::test
