/*
 * Loads the component DLL by path and calls its exports directly, so that tests can create objects
 * without going through COM's registry lookup. Server owns the module handle, and its factory call
 * leads to the parser objects the tests use. The remaining functions prepare directories and files
 * and read back files and registry entries; their reading side reports failure through marker
 * strings or false instead of stopping the test.
 */
#include "com_test_support.h"

#include <vector>

namespace k4t::test {

// On a failed load the export pointers stay null, so callers must check loaded() before using
// them; it covers only the module and DllGetClassObject.
Server::Server(const std::wstring& path) : path_(path) {
  module_ = ::LoadLibraryW(path.c_str());
  if (module_ == nullptr) return;
  get_class_object_ = reinterpret_cast<decltype(get_class_object_)>(
      reinterpret_cast<void*>(::GetProcAddress(module_, "DllGetClassObject")));
  can_unload_now_ = reinterpret_cast<decltype(can_unload_now_)>(
      reinterpret_cast<void*>(::GetProcAddress(module_, "DllCanUnloadNow")));
  register_ = reinterpret_cast<decltype(register_)>(
      reinterpret_cast<void*>(::GetProcAddress(module_, "DllRegisterServer")));
  unregister_ = reinterpret_cast<decltype(unregister_)>(
      reinterpret_cast<void*>(::GetProcAddress(module_, "DllUnregisterServer")));
}

// Objects made by this server run code in the module, so they must be released before the server
// goes.
Server::~Server() {
  if (module_ != nullptr) ::FreeLibrary(module_);
}

HRESULT Server::Create(REFIID riid, void** result) const {
  Ptr<IClassFactory> factory;
  HRESULT hr = GetClassObject(CLSID_K4TParser, IID_IClassFactory, factory.OutVoid());
  if (FAILED(hr)) return hr;
  // The factory is released on return; the new object holds its own reference.
  return factory->CreateInstance(nullptr, riid, result);
}

Ptr<IPreParser> Server::NewParser() const {
  Ptr<IPreParser> parser;
  // EXPECT, because ASSERT cannot be used in a function that returns a value. After a failure the
  // caller gets an empty pointer.
  EXPECT_EQ(S_OK, Create(IID_IPreParser, parser.OutVoid()));
  return parser;
}

std::wstring BuiltDllPath() {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  // The + 1 keeps the separator: "C:\t\x.exe" gives "C:\t\K4Tprep.dll".
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"K4Tprep.dll";
}

const Server& BuiltServer() {
  static Server server(BuiltDllPath());
  return server;
}

std::wstring NewTestDirectory(const std::wstring& name) {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  // The tick count only picks a starting number. A name already taken moves on to the next one;
  // any other error ends the loop with an empty string.
  for (unsigned n = ::GetTickCount() % 100000;; ++n) {
    std::wstring dir = std::wstring(temp) + name + L"-" + std::to_wstring(::GetCurrentProcessId()) +
                       L"-" + std::to_wstring(n);
    if (::CreateDirectoryW(dir.c_str(), nullptr)) return dir + L"\\";
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // This leaves only this function; the calling test goes on unless it checks for the failure.
  ASSERT_NE(INVALID_HANDLE_VALUE, file) << Narrow(path);
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
  ASSERT_EQ(bytes.size(), written);
}

std::string ReadFileBytes(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // The marker makes a comparison with expected contents fail visibly, whereas an empty string
  // could pass for an empty file.
  if (file == INVALID_HANDLE_VALUE) return "<cannot open>";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  ::CloseHandle(file);
  return bytes;
}

bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool KeyExists(const std::wstring& key) {
  HKEY handle = nullptr;
  if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(handle);
  return true;
}

std::wstring RegString(const std::wstring& key, const wchar_t* name) {
  wchar_t value[2048] = {};
  // Room for one terminator is held back, which leaves 4094 bytes. A longer string makes the read
  // fail and also comes back as "<missing>".
  DWORD size = sizeof value - sizeof(wchar_t);
  if (::RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
      ERROR_SUCCESS)
    return L"<missing>";
  return value;
}

}  // namespace k4t::test
