#include "win/com/com_module.h"

#include "win/com/class_factory.h"

namespace k4t::com {

ComModule& CurrentModule() {
  static ComModule module;
  return module;
}

bool ComModule::Init(ClassEntry* classes, size_t class_count, HINSTANCE instance,
                     const GUID* libid) {
  classes_ = classes;
  class_count_ = class_count;
  instance_ = instance;
  libid_ = libid != nullptr ? libid : &GUID_NULL;
  if (!locks_ready_) {
    if (!::InitializeCriticalSectionAndSpinCount(&factory_lock_, 0)) return false;
    if (!::InitializeCriticalSectionAndSpinCount(&type_info_lock_, 0)) {
      ::DeleteCriticalSection(&factory_lock_);
      return false;
    }
    locks_ready_ = true;
  }
  return true;
}

void ComModule::Term() {
  for (size_t i = 0; i < class_count_; ++i) {
    ClassEntry& entry = classes_[i];
    if (entry.factory != nullptr) {
      entry.factory->Release();  // the table's own reference
      entry.factory = nullptr;
    }
  }
  for (auto it = term_hooks_.rbegin(); it != term_hooks_.rend(); ++it) (*it)->OnModuleTerm();
  term_hooks_.clear();
  if (locks_ready_) {
    ::DeleteCriticalSection(&type_info_lock_);
    ::DeleteCriticalSection(&factory_lock_);
    locks_ready_ = false;
  }
  classes_ = nullptr;
  class_count_ = 0;
}

HRESULT ComModule::GetClassObject(REFCLSID clsid, REFIID riid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  for (size_t i = 0; i < class_count_; ++i) {
    ClassEntry& entry = classes_[i];
    if (!::IsEqualCLSID(*entry.clsid, clsid)) continue;
    if (!locks_ready_) return E_UNEXPECTED;
    // Under the factory lock, so that concurrent first requests make one factory.
    ::EnterCriticalSection(&factory_lock_);
    HRESULT hr = S_OK;
    if (entry.factory == nullptr) hr = ClassFactory::MakeCached(*this, entry.make_object, &entry.factory);
    IClassFactory* factory = entry.factory;
    ::LeaveCriticalSection(&factory_lock_);
    if (FAILED(hr)) return hr;
    return factory->QueryInterface(riid, result);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ComModule::UpdateClassRegistry(bool install) {
  HRESULT first_failure = S_OK;
  for (size_t i = 0; i < class_count_; ++i) {
    if (classes_[i].update_registry == nullptr) continue;
    const HRESULT hr = classes_[i].update_registry(install);
    if (FAILED(hr)) {
      if (install) return hr;
      if (SUCCEEDED(first_failure)) first_failure = hr;
    }
  }
  return first_failure;
}

void ComModule::EnterTypeInfoLock() { ::EnterCriticalSection(&type_info_lock_); }
void ComModule::LeaveTypeInfoLock() { ::LeaveCriticalSection(&type_info_lock_); }

void ComModule::AddTermHook(TermHook* hook) {
  term_hooks_.push_back(hook);
}

}  // namespace k4t::com
