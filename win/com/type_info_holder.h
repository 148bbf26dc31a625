// IDispatch served from a registered type library: the type information of
// one dual interface, loaded on first late-bound use under the module's
// type-information lock and kept until the module terminates.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "win/com/com_module.h"

namespace k4t::com {

class TypeInfoHolder final : public TermHook {
 public:
  // `libid` null means the module's own library id.
  TypeInfoHolder(const IID* iid, const GUID* libid, WORD major, WORD minor);

  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** result);
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids);
  // Calls the method `id` of `instance` (the interface's face) through the
  // type information.  What script clients pass to typed [out] parameters
  // (VARIANTs by reference, values, or nothing for the last one, whose value
  // then becomes the call's result) is retyped and the call made again.
  HRESULT Invoke(IDispatch* instance, DISPID id, REFIID riid, LCID lcid, WORD flags,
                 DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* arg_error);

  void OnModuleTerm() override;

 private:
  HRESULT Load(LCID lcid, ITypeInfo** result);

  const IID* iid_;
  const GUID* libid_;
  WORD major_;
  WORD minor_;
  ITypeInfo* type_info_ = nullptr;
};

// The IDispatch part of a dual interface `Interface`, served by `holder`.
template <class Interface, TypeInfoHolder& (*holder)()>
class DispatchImpl : public Interface {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT index, LCID lcid, ITypeInfo** result) override {
    return holder().GetTypeInfo(index, lcid, result);
  }
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                             DISPID* ids) override {
    return holder().GetIDsOfNames(riid, names, count, lcid, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* arg_error) override {
    return holder().Invoke(static_cast<Interface*>(this), id, riid, lcid, flags, params, result,
                           exception, arg_error);
  }
};

}  // namespace k4t::com
