#include "win/com/type_info_holder.h"

#include <vector>

#include "win/com/com_ptr.h"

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

// Script clients pass arguments that the type information refuses for typed
// [out] parameters such as VARIANT_BOOL*: VBScript passes variables as
// VT_BYREF|VT_VARIANT, JScript passes values, and both may call a method as
// a function with its last [out] parameter left out.  Makes the call with
// every such parameter pointing to a value of the declared type, then stores
// the results: into the caller's VARIANT for a by-reference argument, into
// `result` for the parameter left out, nowhere for a by-value argument.
// `refused` is the result of the plain call, kept when nothing can be retyped.
class ScriptCall {
 public:
  ScriptCall(const FUNCDESC& func, DISPPARAMS& params)
      : func_(func), params_(params), count_(static_cast<UINT>(func.cParams)),
        arguments_(count_), values_(count_), kinds_(count_, Kind::kAsPassed) {}
  ~ScriptCall() {
    for (VARIANT& value : values_) ::VariantClear(&value);
  }
  ScriptCall(const ScriptCall&) = delete;
  ScriptCall& operator=(const ScriptCall&) = delete;

  // True when the call can be made: every parameter has an argument and at
  // least one was retyped.
  bool Prepare() {
    const UINT given = params_.cArgs;
    const bool last_left_out = given + 1 == count_;
    if (given != count_ && !last_left_out) return false;
    bool any = false;
    for (UINT param = 0; param < count_; ++param) {
      const UINT slot = count_ - 1 - param;  // arguments arrive last one first
      if (param == given) {                  // the [out] parameter left out
        if (!Retype(param, slot, nullptr, Kind::kResult)) return false;
        any = true;
        continue;
      }
      const VARIANT& passed = params_.rgvarg[given - 1 - param];
      arguments_[slot] = passed;
      if (passed.vt == (VT_BYREF | VT_VARIANT) && passed.pvarVal != nullptr) {
        if (Retype(param, slot, passed.pvarVal, Kind::kByReference)) any = true;
        if (FAILED(conversion_)) return false;
      } else if ((passed.vt & VT_BYREF) == 0) {
        if (Retype(param, slot, &passed, Kind::kByValue)) any = true;
        if (FAILED(conversion_)) return false;
      }
    }
    return any;
  }

  HRESULT Invoke(ITypeInfo* info, IDispatch* instance, DISPID id, WORD flags, VARIANT* result,
                 EXCEPINFO* exception, UINT* arg_error) {
    DISPPARAMS retyped = params_;
    retyped.rgvarg = arguments_.data();
    retyped.cArgs = count_;
    const HRESULT hr = info->Invoke(instance, id, flags, &retyped, result, exception, arg_error);
    for (UINT slot = 0; slot < count_; ++slot) {
      if (kinds_[slot] == Kind::kByReference) {
        VARIANT* caller = params_.rgvarg[slot - (count_ - params_.cArgs)].pvarVal;
        ::VariantClear(caller);
        *caller = values_[slot];  // the caller now owns the value
        ::VariantInit(&values_[slot]);
      } else if (kinds_[slot] == Kind::kResult && result != nullptr) {
        ::VariantClear(result);
        *result = values_[slot];
        ::VariantInit(&values_[slot]);
      }
    }
    return hr;
  }

 private:
  enum class Kind { kAsPassed, kByReference, kByValue, kResult };

  // Points argument `slot` to a value of the type that parameter `param`
  // declares, converted from `from` when the parameter is also [in].  False
  // when the parameter is no typed [out] one (or the conversion failed).
  bool Retype(UINT param, UINT slot, const VARIANT* from, Kind kind) {
    const ELEMDESC& element = func_.lprgelemdescParam[param];
    const USHORT param_flags = element.paramdesc.wParamFlags;
    if (element.tdesc.vt != VT_PTR || (param_flags & PARAMFLAG_FOUT) == 0) return false;
    const VARTYPE target = element.tdesc.lptdesc->vt;
    if (!IsRetypable(target)) return false;
    if (kind == Kind::kResult && (param_flags & PARAMFLAG_FIN) != 0) return false;
    VARIANT& value = values_[slot];
    if (from != nullptr && (param_flags & PARAMFLAG_FIN) != 0) {
      conversion_ = ::VariantChangeType(&value, const_cast<VARIANT*>(from), 0, target);
      if (FAILED(conversion_)) return false;
    } else {
      value.vt = target;
    }
    arguments_[slot].vt = VT_BYREF | target;
    arguments_[slot].byref = &value.llVal;  // every member starts at the union's address
    kinds_[slot] = kind;
    return true;
  }

  const FUNCDESC& func_;
  DISPPARAMS& params_;
  const UINT count_;
  std::vector<VARIANT> arguments_;
  std::vector<VARIANT> values_;  // zeroed: VT_EMPTY
  std::vector<Kind> kinds_;
  HRESULT conversion_ = S_OK;
};

HRESULT InvokeRetyped(ITypeInfo* info, IDispatch* instance, DISPID id, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* exception, UINT* arg_error, HRESULT refused) {
  const FuncDesc desc(info, id);
  if (desc.get() == nullptr) return refused;
  // No call made: the caller's variables stay as they were.
  ScriptCall call(*desc.get(), *params);
  if (!call.Prepare()) return refused;
  return call.Invoke(info, instance, id, flags, result, exception, arg_error);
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
  // Typed clients never get past this point: they pass every parameter, by
  // reference and of its declared type.
  const bool script_call = hr == DISP_E_TYPEMISMATCH || hr == DISP_E_BADPARAMCOUNT ||
                           hr == DISP_E_PARAMNOTOPTIONAL;
  if (script_call && params != nullptr && params->cNamedArgs == 0) {
    try {
      hr = InvokeRetyped(info.get(), instance, id, flags, params, result, exception, arg_error, hr);
    } catch (...) {
      hr = E_OUTOFMEMORY;  // no exception leaves IDispatch::Invoke
    }
  }
  return hr;
}

}  // namespace k4t::com
