#include "win/com/class_factory.h"

#include <new>

namespace k4t::com {

ClassFactory::ClassFactory(ComModule& module, ObjectMaker make_object)
    : module_(module), make_object_(make_object) {}

HRESULT ClassFactory::MakeCached(ComModule& module, ObjectMaker make_object,
                                 IClassFactory** result) {
  *result = new (std::nothrow) ClassFactory(module, make_object);
  return *result != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP ClassFactory::QueryInterface(REFIID riid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (!::IsEqualIID(riid, IID_IUnknown) && !::IsEqualIID(riid, IID_IClassFactory))
    return E_NOINTERFACE;
  *result = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) ClassFactory::AddRef() {
  std::lock_guard<std::mutex> guard(ref_lock_);
  if (++refs_ == 2) module_.Lock();  // the first client reference
  return refs_;
}

STDMETHODIMP_(ULONG) ClassFactory::Release() {
  ULONG left;
  {
    std::lock_guard<std::mutex> guard(ref_lock_);
    left = --refs_;
    if (left == 1) module_.Unlock();  // the last client reference went
  }
  if (left == 0) delete this;
  return left;
}

STDMETHODIMP ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (outer != nullptr && !::IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  return make_object_(outer, riid, result);
}

STDMETHODIMP ClassFactory::LockServer(BOOL lock) {
  if (lock)
    module_.Lock();
  else
    module_.Unlock();
  return S_OK;
}

}  // namespace k4t::com
