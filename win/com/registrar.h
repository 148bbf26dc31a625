// Registry scripts run by the platform's registrar component (the
// "REGISTRY" resources of a module, in the registrar's script language).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <string>
#include <utility>
#include <vector>

namespace k4t::com {

// The registrar's interface (atl.dll's CLSID_Registrar); the SDK headers
// of this tool chain do not declare it.  Methods in vtable order.
struct IRegistrar : public IUnknown {  // IID {44EC053B-400F-11D0-9DCD-00A0C90391D3}
  virtual HRESULT STDMETHODCALLTYPE AddReplacement(LPCOLESTR key, LPCOLESTR item) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearReplacements() = 0;
  virtual HRESULT STDMETHODCALLTYPE ResourceRegisterSz(LPCOLESTR file, LPCOLESTR id, LPCOLESTR type) = 0;
  virtual HRESULT STDMETHODCALLTYPE ResourceUnregisterSz(LPCOLESTR file, LPCOLESTR id, LPCOLESTR type) = 0;
  virtual HRESULT STDMETHODCALLTYPE FileRegister(LPCOLESTR file) = 0;
  virtual HRESULT STDMETHODCALLTYPE FileUnregister(LPCOLESTR file) = 0;
  virtual HRESULT STDMETHODCALLTYPE StringRegister(LPCOLESTR data) = 0;
  virtual HRESULT STDMETHODCALLTYPE StringUnregister(LPCOLESTR data) = 0;
  virtual HRESULT STDMETHODCALLTYPE ResourceRegister(LPCOLESTR file, UINT id, LPCOLESTR type) = 0;
  virtual HRESULT STDMETHODCALLTYPE ResourceUnregister(LPCOLESTR file, UINT id, LPCOLESTR type) = 0;
};

extern const CLSID CLSID_Registrar;  // {44EC053A-400F-11D0-9DCD-00A0C90391D3}
extern const IID IID_IRegistrar;

using Replacements = std::vector<std::pair<std::wstring, std::wstring>>;

// A GUID in the braced form that registry keys and scripts hold.
std::wstring GuidText(REFGUID guid);

// The full path of a loaded module; empty on failure.
std::wstring ModulePath(HMODULE module);

// `text` with every single quote doubled, as the script language quotes
// strings in single quotes.  Without it a path such as C:\it's\x.dll is
// written cut short.
std::wstring QuoteForScript(const std::wstring& text);

// Runs the REGISTRY resource `resource_id` of `module`, installing its keys
// (`install` true) or removing them.  "%MODULE%" (and "%Module%") stand for
// the module's full path; `extra` adds further %KEY% replacements, whose
// values must already be quoted with QuoteForScript where they may hold a
// quote.  COM is initialised for the call if the thread has not done so.
HRESULT RunRegistryScript(HMODULE module, UINT resource_id, bool install,
                          const Replacements& extra = {});

}  // namespace k4t::com
