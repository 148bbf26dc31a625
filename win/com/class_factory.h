// The class factory of a class of the component module.  One per class and
// process, cached in the class table.  The table's own reference does not
// keep the library loaded; every client reference beyond it holds one unit
// of the module lock count.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <mutex>

#include "win/com/com_module.h"

namespace k4t::com {

class ClassFactory final : public IClassFactory {
 public:
  // A new factory whose one reference is the class table's.
  static HRESULT MakeCached(ComModule& module, ObjectMaker make_object, IClassFactory** result);

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** result) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IClassFactory
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** result) override;
  STDMETHODIMP LockServer(BOOL lock) override;

 private:
  ClassFactory(ComModule& module, ObjectMaker make_object);
  ~ClassFactory() = default;

  ComModule& module_;
  ObjectMaker make_object_;
  // Clients of any apartment may hold the factory: the count and its unit
  // of the module lock change together under this lock.
  std::mutex ref_lock_;
  ULONG refs_ = 1;
};

}  // namespace k4t::com
