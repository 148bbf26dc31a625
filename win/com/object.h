// Objects of the component layer: an interface table that QueryInterface
// searches, and the two ways an object is made, plain or as part of an
// aggregate.
//
// A class lists its faces in a table and leaves IUnknown open:
//
//   class Widget : public ObjectRoot, public IFoo, public IBar {
//    public:
//     static const InterfaceTable<Widget>& Interfaces();   // IUnknown = first row
//     ...IFoo and IBar methods...
//   };
//   HRESULT hr = MakeObject<Widget>(outer, riid, result);
//
// Objects live in one apartment, so their reference counts are plain; each
// live object holds one unit of the module lock count.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <cstddef>
#include <new>

#include "win/com/com_module.h"

namespace k4t::com {

template <class T>
struct InterfaceEntry {
  const IID* iid;
  IUnknown* (*face)(T* object);
};

template <class T>
struct InterfaceTable {
  const InterfaceEntry<T>* entries;
  size_t count;
};

// The face of `object` for interface `Face` (a base class of T).
template <class T, class Face>
IUnknown* FaceOf(T* object) {
  return static_cast<Face*>(object);
}

// Searches the table; IUnknown is answered with the first row, so that an
// object's identity is one pointer.  The face found is AddRef'ed.
template <class T>
HRESULT QueryInterfaceFromTable(T* object, const InterfaceTable<T>& table, REFIID riid,
                                void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  if (table.count == 0) return E_NOINTERFACE;
  IUnknown* face = nullptr;
  if (::IsEqualIID(riid, IID_IUnknown)) {
    face = table.entries[0].face(object);
  } else {
    for (size_t i = 0; i < table.count && face == nullptr; ++i)
      if (::IsEqualIID(riid, *table.entries[i].iid)) face = table.entries[i].face(object);
  }
  if (face == nullptr) return E_NOINTERFACE;
  face->AddRef();
  *result = face;
  return S_OK;
}

// The state every object class shares: the outer unknown while aggregated.
class ObjectRoot {
 private:
  template <class T> friend class ContainedObject;
  IUnknown* outer_ = nullptr;
};

// A plain object: T's faces answer IUnknown from T's own table.
template <class T>
class ComObject final : public T {
 public:
  ComObject() { CurrentModule().Lock(); }
  ~ComObject() { CurrentModule().Unlock(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** result) override {
    return QueryInterfaceFromTable<T>(this, T::Interfaces(), riid, result);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG refs_ = 0;
};

// T inside an aggregate: its faces forward to the outer unknown.
template <class T>
class ContainedObject final : public T {
 public:
  explicit ContainedObject(IUnknown* outer) { this->outer_ = outer; }

  HRESULT InnerQueryInterface(REFIID riid, void** result) {
    return QueryInterfaceFromTable<T>(this, T::Interfaces(), riid, result);
  }

  // The outer object alone answers: what it refuses, no face of the
  // aggregate may grant, or QueryInterface would not be symmetric.
  STDMETHODIMP QueryInterface(REFIID riid, void** result) override {
    return this->outer_->QueryInterface(riid, result);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return this->outer_->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return this->outer_->Release(); }
};

// The aggregatable object: its own IUnknown is the controlling unknown that
// the outer object keeps; every other interface is a face of the contained T.
template <class T>
class AggregatedObject final : public IUnknown {
 public:
  explicit AggregatedObject(IUnknown* outer) : contained_(outer) { CurrentModule().Lock(); }
  ~AggregatedObject() { CurrentModule().Unlock(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** result) override {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (::IsEqualIID(riid, IID_IUnknown)) {
      *result = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return contained_.InnerQueryInterface(riid, result);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ULONG refs_ = 0;
  ContainedObject<T> contained_;
};

// Makes a T, plain or (with `outer`) aggregatable, and asks it for `riid`.
// The new object starts at count 0; if the interface is refused it is
// destroyed and the failure returned.
template <class T>
HRESULT MakeObject(IUnknown* outer, REFIID riid, void** result) {
  if (result == nullptr) return E_POINTER;
  *result = nullptr;
  IUnknown* object = nullptr;
  if (outer == nullptr) {
    auto* plain = new (std::nothrow) ComObject<T>();
    if (plain == nullptr) return E_OUTOFMEMORY;
    object = T::Interfaces().entries[0].face(plain);
  } else {
    if (!::IsEqualIID(riid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    auto* aggregated = new (std::nothrow) AggregatedObject<T>(outer);
    if (aggregated == nullptr) return E_OUTOFMEMORY;
    object = aggregated;
  }
  // Hold the object across the QueryInterface so a refusal destroys it.
  object->AddRef();
  const HRESULT hr = object->QueryInterface(riid, result);
  object->Release();
  return hr;
}

}  // namespace k4t::com
