// The component module of an in-process server: its class table, instance
// handle, type library id, the module lock count that DllCanUnloadNow reads,
// and the two module-wide locks (factory creation, type-information load).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <cstddef>
#include <vector>

namespace k4t::com {

// Makes a new object of a class: plain without `outer`, aggregatable with one.
using ObjectMaker = HRESULT (*)(IUnknown* outer, REFIID riid, void** result);
// Runs the class's registry script; `install` false removes its entries.
using RegistryUpdater = HRESULT (*)(bool install);

// One row of the class table.
struct ClassEntry {
  const CLSID* clsid;
  RegistryUpdater update_registry;
  ObjectMaker make_object;
  IClassFactory* factory = nullptr;  // made on the first request, kept till Term
};

// Something the module releases when it terminates (cached type information).
class TermHook {
 public:
  virtual void OnModuleTerm() = 0;

 protected:
  ~TermHook() = default;
};

class ComModule {
 public:
  ComModule() = default;
  ComModule(const ComModule&) = delete;
  ComModule& operator=(const ComModule&) = delete;

  // Sets up the module at library load; false if its locks cannot be made.
  bool Init(ClassEntry* classes, size_t class_count, HINSTANCE instance, const GUID* libid);
  // Releases the cached factories and the registered term hooks, deletes the locks.
  void Term();

  LONG Lock() { return ++lock_count_; }
  LONG Unlock() { return --lock_count_; }
  LONG LockCount() const { return lock_count_.load(); }

  HINSTANCE instance() const { return instance_; }
  const GUID& libid() const { return *libid_; }

  // DllGetClassObject: the (cached) class factory of `clsid`, asked for `riid`.
  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** result);
  // Runs every class's registry script in the given mode; stops at the
  // first failure when installing.
  HRESULT UpdateClassRegistry(bool install);

  // Held while type information is loaded; hooks added are run at Term.
  void EnterTypeInfoLock();
  void LeaveTypeInfoLock();
  void AddTermHook(TermHook* hook);  // call with the type-info lock held

 private:
  ClassEntry* classes_ = nullptr;
  size_t class_count_ = 0;
  HINSTANCE instance_ = nullptr;
  const GUID* libid_ = &GUID_NULL;
  std::atomic<LONG> lock_count_{0};
  bool locks_ready_ = false;
  CRITICAL_SECTION factory_lock_{};
  CRITICAL_SECTION type_info_lock_{};
  std::vector<TermHook*> term_hooks_;
};

// The component module of the module (DLL or EXE) this layer is linked into.
ComModule& CurrentModule();

}  // namespace k4t::com
