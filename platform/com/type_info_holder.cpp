#include "platform/com/type_info_holder.h"

#include <cstring>
#include <vector>

#include "platform/com/com_ptr.h"

namespace k4t::com {
namespace {

// Types a by-reference VARIANT can be retyped to: the automation scalars
// and strings that a typed [out] parameter may point to.
bool IsRetypable(VARTYPE type) {
  switch (type) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4:
    case VT_INT: case VT_UINT: case VT_I8: case VT_UI8: case VT_R4: case VT_R8:
    case VT_CY: case VT_DATE: case VT_BSTR: case VT_BOOL: case VT_ERROR:
      return true;
    default:
      return false;
  }
}

class FuncDesc {
 public:
  FuncDesc(ITypeInfo* info, DISPID id) : info_(info) {
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) return;
    const WORD count = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    for (WORD i = 0; i < count && desc_ == nullptr; ++i) {
      FUNCDESC* desc = nullptr;
      if (FAILED(info->GetFuncDesc(i, &desc))) continue;
      if (desc->memid == id && desc->invkind == INVOKE_FUNC)
        desc_ = desc;
      else
        info->ReleaseFuncDesc(desc);
    }
  }
  ~FuncDesc() {
    if (desc_ != nullptr) info_->ReleaseFuncDesc(desc_);
  }
  FuncDesc(const FuncDesc&) = delete;
  FuncDesc& operator=(const FuncDesc&) = delete;

  const FUNCDESC* get() const { return desc_; }

 private:
  ITypeInfo* info_;
  FUNCDESC* desc_ = nullptr;
};

}  // namespace

TypeInfoHolder::TypeInfoHolder(const IID* iid, const GUID* libid, WORD major, WORD minor)
    : iid_(iid), libid_(libid), major_(major), minor_(minor) {}

HRESULT TypeInfoHolder::Load(LCID lcid, ITypeInfo** result) {
  *result = nullptr;
  ComModule& module = CurrentModule();
  HRESULT hr = S_OK;
  // Once per process: concurrent first requests load one type information.
  module.EnterTypeInfoLock();
  if (type_info_ == nullptr) {
    Ptr<ITypeLib> library;
    const GUID& libid = libid_ != nullptr ? *libid_ : module.libid();
    hr = ::LoadRegTypeLib(libid, major_, minor_, lcid, library.Out());
    if (SUCCEEDED(hr)) {
      hr = library->GetTypeInfoOfGuid(*iid_, &type_info_);
      if (SUCCEEDED(hr)) module.AddTermHook(this);
    }
  }
  if (type_info_ != nullptr) {
    type_info_->AddRef();
    *result = type_info_;
  }
  module.LeaveTypeInfoLock();
  return hr;
}

void TypeInfoHolder::OnModuleTerm() {
  if (type_info_ != nullptr) {
    type_info_->Release();
    type_info_ = nullptr;
  }
}

HRESULT TypeInfoHolder::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return Load(lcid, result);
}

HRESULT TypeInfoHolder::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                      DISPID* ids) {
  if (!::IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  Ptr<ITypeInfo> info;
  HRESULT hr = Load(lcid, info.Out());
  if (FAILED(hr)) return hr;
  return info->GetIDsOfNames(names, count, ids);
}

namespace {

// Script clients (VBScript) pass every by-reference argument as
// VT_BYREF|VT_VARIANT, which the type information refuses for a typed
// [out] parameter such as VARIANT_BOOL*.  Passes such arguments as the type
// the method declares, then stores the results back into the caller's
// VARIANTs.  `refused` is the result of the plain call, kept when nothing
// can be retyped.
HRESULT InvokeRetyped(ITypeInfo* info, IDispatch* instance, DISPID id, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* arg_error, HRESULT refused) {
  const FuncDesc desc(info, id);
  const FUNCDESC* func = desc.get();
  if (func == nullptr || func->cParams != static_cast<SHORT>(params->cArgs)) return refused;
  const UINT count = params->cArgs;
  std::vector<VARIANT> arguments(params->rgvarg, params->rgvarg + count);
  std::vector<VARIANT> values(count);
  std::vector<bool> retyped(count, false);
  bool any = false;
  HRESULT conversion = S_OK;
  for (UINT param = 0; param < count; ++param) {
    const UINT slot = count - 1 - param;  // arguments arrive last one first
    const VARIANT& passed = params->rgvarg[slot];
    const ELEMDESC& element = func->lprgelemdescParam[param];
    const USHORT param_flags = element.paramdesc.wParamFlags;
    if (passed.vt != (VT_BYREF | VT_VARIANT) || passed.pvarVal == nullptr) continue;
    if (element.tdesc.vt != VT_PTR || (param_flags & PARAMFLAG_FOUT) == 0) continue;
    const VARTYPE target = element.tdesc.lptdesc->vt;
    if (!IsRetypable(target)) continue;
    VARIANT& value = values[slot];
    std::memset(&value, 0, sizeof value);
    if (param_flags & PARAMFLAG_FIN) {
      conversion = ::VariantChangeType(&value, passed.pvarVal, 0, target);
      if (FAILED(conversion)) break;
    } else {
      value.vt = target;
    }
    arguments[slot].vt = VT_BYREF | target;
    arguments[slot].byref = &value.llVal;  // every member starts at the union's address
    retyped[slot] = true;
    any = true;
  }
  const bool call = SUCCEEDED(conversion) && any;
  HRESULT hr = refused;
  if (call) {
    DISPPARAMS retyped_params = *params;
    retyped_params.rgvarg = arguments.data();
    hr = info->Invoke(instance, id, flags, &retyped_params, result, exception, arg_error);
  }
  for (UINT slot = 0; slot < count; ++slot) {
    if (!retyped[slot]) continue;
    if (!call) {
      ::VariantClear(&values[slot]);  // no call made: the caller's variables stay as they were
      continue;
    }
    VARIANT* caller = params->rgvarg[slot].pvarVal;
    ::VariantClear(caller);
    *caller = values[slot];  // the caller now owns the value
  }
  return hr;
}

}  // namespace

HRESULT TypeInfoHolder::Invoke(IDispatch* instance, DISPID id, REFIID riid, LCID lcid,
                               WORD flags, DISPPARAMS* params, VARIANT* result,
                               EXCEPINFO* exception, UINT* arg_error) {
  if (!::IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  Ptr<ITypeInfo> info;
  HRESULT hr = Load(lcid, info.Out());
  if (FAILED(hr)) return hr;
  hr = info->Invoke(instance, id, flags, params, result, exception, arg_error);
  // Typed clients never get past this point.
  if (hr == DISP_E_TYPEMISMATCH && params != nullptr && params->cNamedArgs == 0 && params->cArgs != 0) {
    try {
      hr = InvokeRetyped(info.get(), instance, id, flags, params, result, exception, arg_error, hr);
    } catch (...) {
      hr = E_OUTOFMEMORY;  // no exception leaves IDispatch::Invoke
    }
  }
  return hr;
}

}  // namespace k4t::com
