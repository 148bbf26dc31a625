// A compiled client of K4Tprep, built for 32- and 64-bit Windows: creates
// K4Tprep.Parser by its ProgID as any program would, calls all three methods
// early-bound and then late-bound by name, and tells which DLL served it.
//   k4tprep_client <data folder> <output folder> <tag>
// Writes <output folder>\early-<tag>.txt and late-<tag>.txt (translations of
// good.k4t), prints "served by <DLL path>" and one "FAILED: ..." line per
// failed check; the exit code is the number of failed checks.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

#include "K4Tprep.h"

namespace {

// Doubles as the exit code of the program.
int failures = 0;

// Reports and carries on, so one run lists all the failed checks.
void Check(bool condition, const std::wstring& what) {
  if (condition) return;
  std::printf("FAILED: %ls\n", what.c_str());
  ++failures;
}

// Takes the length stored with the BSTR, so embedded null characters survive, and turns a null
// BSTR into an empty string.
std::wstring Text(BSTR text) { return text ? std::wstring(text, ::SysStringLen(text)) : L""; }

// The bad file is parsed last because the error text has to be about it, both for the check here
// and for LateBound, which runs later.
void EarlyBound(IPreParser* parser, const std::wstring& data, const std::wstring& out,
                const std::wstring& tag) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  BSTR good = ::SysAllocString((data + L"\\good.k4t").c_str());
  BSTR bad = ::SysAllocString((data + L"\\bad.k4t").c_str());
  Check(parser->IsFileType(good, &ok) == S_OK && ok == VARIANT_TRUE, L"early IsFileType(good.k4t)");
  // Parse takes this string in and may put another in its place, so the client frees whatever
  // target holds after the call.
  BSTR target = ::SysAllocString((out + L"\\early-" + tag + L".txt").c_str());
  Check(parser->Parse(good, &target, &ok) == S_OK && ok == VARIANT_TRUE, L"early Parse(good.k4t)");
  ::SysFreeString(target);
  target = ::SysAllocString((out + L"\\early-bad-" + tag + L".txt").c_str());
  Check(parser->Parse(bad, &target, &ok) == S_OK && ok == VARIANT_FALSE, L"early Parse(bad.k4t) fails");
  ::SysFreeString(target);
  BSTR message = nullptr;
  Check(parser->GetErrorMessage(&message) == S_OK &&
            Text(message) == L"parse error in " + data + L"\\bad.k4t",
        L"early GetErrorMessage: " + Text(message));
  ::SysFreeString(message);
  ::SysFreeString(good);
  ::SysFreeString(bad);
}

// Calls `name` by its DISPID with typed arguments, given first one first.
HRESULT CallByName(IDispatch* dispatch, const wchar_t* name, VARIANT* args, UINT count) {
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  VARIANT reversed[3];
  // Invoke expects the arguments last one first. For Parse, the input, target and flag arrive in
  // that order and are stored as flag, target and input. The array has room for three, so count
  // must not be larger.
  for (UINT i = 0; i < count; ++i) reversed[i] = args[count - 1 - i];
  DISPPARAMS params = {reversed, nullptr, count, 0};
  return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                          nullptr, nullptr);
}

// The VARIANT borrows the BSTR and does not copy it. The caller goes on owning the string, so this
// value must not be passed to VariantClear.
VARIANT Value(BSTR text) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return v;
}

// Passes an address for the server to write to. The type must match the target, VT_BOOL with a
// VARIANT_BOOL and VT_BSTR with a BSTR, and the target must live until the call returns.
VARIANT Ref(VARTYPE type, void* target) {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = VT_BYREF | type;
  v.byref = target;
  return v;
}

// Parses only the good file, yet expects the message about bad.k4t: the text from EarlyBound stays
// after later successful runs. It therefore has to run after EarlyBound.
void LateBound(IDispatch* dispatch, const std::wstring& data, const std::wstring& out,
               const std::wstring& tag) {
  VARIANT_BOOL ok = VARIANT_FALSE;
  BSTR good = ::SysAllocString((data + L"\\good.k4t").c_str());
  VARIANT is_file_type[] = {Value(good), Ref(VT_BOOL, &ok)};
  Check(CallByName(dispatch, L"IsFileType", is_file_type, 2) == S_OK && ok == VARIANT_TRUE,
        L"late IsFileType(good.k4t)");
  BSTR target = ::SysAllocString((out + L"\\late-" + tag + L".txt").c_str());
  VARIANT parse[] = {Value(good), Ref(VT_BSTR, &target), Ref(VT_BOOL, &ok)};
  Check(CallByName(dispatch, L"Parse", parse, 3) == S_OK && ok == VARIANT_TRUE, L"late Parse(good.k4t)");
  ::SysFreeString(target);
  BSTR message = nullptr;
  VARIANT get_error_message[] = {Ref(VT_BSTR, &message)};
  Check(CallByName(dispatch, L"GetErrorMessage", get_error_message, 1) == S_OK &&
            Text(message) == L"parse error in " + data + L"\\bad.k4t",
        L"late GetErrorMessage: " + Text(message));
  ::SysFreeString(message);
  ::SysFreeString(good);
}

std::wstring ServingDll() {
  // Looks the module up without adding a reference, so it is called while the parser keeps the DLL
  // loaded. It gives null if no such DLL is in this process, for instance when the object lives in
  // another one.
  const HMODULE dll = ::GetModuleHandleW(L"K4Tprep.dll");
  wchar_t path[MAX_PATH] = {};
  if (dll == nullptr || ::GetModuleFileNameW(dll, path, MAX_PATH) == 0) return L"<none>";
  return path;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::printf("usage: k4tprep_client <data folder> <output folder> <tag>\n");
    // 100 and 101 mean that no check was run; they lie well above the number of checks made below.
    return 100;
  }
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 101;
  CLSID clsid = {};
  HRESULT hr = ::CLSIDFromProgID(L"K4Tprep.Parser", &clsid);
  Check(hr == S_OK, L"CLSIDFromProgID(K4Tprep.Parser)");
  IPreParser* parser = nullptr;
  if (SUCCEEDED(hr)) {
    // Several kinds of server are allowed, so the registration decides which one is used.
    hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                            IID_IPreParser, reinterpret_cast<void**>(&parser));
    Check(hr == S_OK, L"CoCreateInstance gives IPreParser, hr " + std::to_wstring(unsigned(hr)));
  }
  if (parser != nullptr) {
    std::printf("served by %ls\n", ServingDll().c_str());
    EarlyBound(parser, argv[1], argv[2], argv[3]);
    IDispatch* dispatch = nullptr;
    Check(parser->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)) == S_OK,
          L"QueryInterface(IDispatch)");
    if (dispatch != nullptr) {
      LateBound(dispatch, argv[1], argv[2], argv[3]);
      // Both interface pointers are released before CoUninitialize, which ends COM on this thread
      // and may unload the DLL.
      dispatch->Release();
    }
    parser->Release();
  }
  ::CoUninitialize();
  if (failures == 0) std::printf("all checks passed\n");
  return failures;
}
