// K4TParser objects and the class factory, reached through the DLL's own
// DllGetClassObject (no registration needed).
#include "com_test_support.h"

namespace k4t::test {
namespace {

// A non-null pattern that is never dereferenced. Finding nullptr in its place after a refused call
// proves that the callee cleared the result.
void* const kJunk = reinterpret_cast<void*>(0x1234);

// Unlike a fixture that holds a parser, this one keeps no object of the server, so the tests can
// expect CanUnloadNow to give S_OK once they have let go of their own.
class ObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BuiltServer().loaded()) << Narrow(BuiltDllPath()); }
  Apartment apartment_;
};

// COM tells objects apart by their IUnknown pointer. Another interface may have another address,
// but asking it for IUnknown must lead back to the first pointer.
TEST_F(ObjectTest, IUnknownIPreParserAndIDispatchAreOnePointerISupportErrorInfoAnother) {
  Ptr<IUnknown> unknown;
  ASSERT_EQ(S_OK, BuiltServer().Create(IID_IUnknown, unknown.OutVoid()));
  Ptr<IPreParser> parser;
  Ptr<IDispatch> dispatch;
  Ptr<ISupportErrorInfo> error_info;
  ASSERT_EQ(S_OK, unknown->QueryInterface(IID_IPreParser, parser.OutVoid()));
  ASSERT_EQ(S_OK, unknown->QueryInterface(IID_IDispatch, dispatch.OutVoid()));
  ASSERT_EQ(S_OK, unknown->QueryInterface(IID_ISupportErrorInfo, error_info.OutVoid()));
  EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(parser.get()));
  EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(dispatch.get()));
  EXPECT_NE(static_cast<void*>(unknown.get()), static_cast<void*>(error_info.get()));

  Ptr<IUnknown> back;
  ASSERT_EQ(S_OK, error_info->QueryInterface(IID_IUnknown, back.OutVoid()));
  EXPECT_EQ(unknown.get(), back.get());
}

TEST_F(ObjectTest, QueryInterfaceRefusesOtherInterfacesAndNullResults) {
  Ptr<IPreParser> parser = BuiltServer().NewParser();
  ASSERT_TRUE(parser);
  // IClassFactory belongs to the factory and not to the objects it makes. The others are standard
  // interfaces that callers may ask about and that must get a plain refusal.
  for (const IID* iid : {&IID_IClassFactory, &IID_IPersist, &IID_IMarshal, &IID_ITypeInfo}) {
    void* result = kJunk;
    EXPECT_EQ(E_NOINTERFACE, parser->QueryInterface(*iid, &result)) << Narrow(GuidText(*iid));
    EXPECT_EQ(nullptr, result);
  }
  EXPECT_EQ(E_POINTER, parser->QueryInterface(IID_IUnknown, nullptr));
}

TEST_F(ObjectTest, SupportsErrorInfoOnlyForIPreParser) {
  Ptr<ISupportErrorInfo> error_info;
  ASSERT_EQ(S_OK, BuiltServer().Create(IID_ISupportErrorInfo, error_info.OutVoid()));
  EXPECT_EQ(S_OK, error_info->InterfaceSupportsErrorInfo(IID_IPreParser));
  EXPECT_EQ(S_FALSE, error_info->InterfaceSupportsErrorInfo(IID_IDispatch));
  EXPECT_EQ(S_FALSE, error_info->InterfaceSupportsErrorInfo(IID_IUnknown));
}

TEST_F(ObjectTest, AddRefAndReleaseReturnTheNewCount) {
  // A raw pointer, because the test spends the references itself: creation gives 1, AddRef makes
  // it 2, and two releases bring it to 0. An owning Ptr would release once more.
  IPreParser* parser = nullptr;
  ASSERT_EQ(S_OK, BuiltServer().Create(IID_IPreParser, reinterpret_cast<void**>(&parser)));
  EXPECT_EQ(2u, parser->AddRef());
  EXPECT_EQ(1u, parser->Release());
  EXPECT_EQ(0u, parser->Release());
}

// An outer object that exposes IPreParser of the K4TParser it aggregates.
class Outer final : public IUnknown {
 public:
  // The result is cleared first, so each refusal leaves a null pointer behind.
  STDMETHODIMP QueryInterface(REFIID riid, void** result) override {
    *result = nullptr;
    if (IsEqualIID(riid, IID_IUnknown)) {
      *result = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    if (IsEqualIID(riid, IID_IPreParser) && inner) return inner->QueryInterface(riid, result);
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }  // lives on the stack

  // The 1 stands for the stack variable itself, so a balanced test ends at 1 and no count ever
  // leads to a delete.
  ULONG refs = 1;
  // Holds a reference that Outer does not release; the test that fills it has to do so.
  IUnknown* inner = nullptr;
};

TEST_F(ObjectTest, AggregatedObjectForwardsToTheOuterUnknown) {
  Ptr<IClassFactory> factory;
  ASSERT_EQ(S_OK, BuiltServer().GetClassObject(CLSID_K4TParser, IID_IClassFactory, factory.OutVoid()));
  Outer outer;
  // Aggregation hands out the inner object's own unknown, the one pointer that does not forward to
  // the outer. The outer needs it to reach the inner interfaces and to end its life.
  ASSERT_EQ(S_OK, factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)));
  ASSERT_NE(nullptr, outer.inner);
  EXPECT_EQ(1u, outer.refs) << "the inner unknown does not count on the outer";

  IPreParser* parser = nullptr;
  ASSERT_EQ(S_OK, outer.QueryInterface(IID_IPreParser, reinterpret_cast<void**>(&parser)));
  EXPECT_EQ(2u, outer.refs) << "the face's reference is the outer's";
  Ptr<IUnknown> identity;
  ASSERT_EQ(S_OK, parser->QueryInterface(IID_IUnknown, identity.OutVoid()));
  EXPECT_EQ(static_cast<IUnknown*>(&outer), identity.get());
  // The identity pointer had raised refs to 3. It is dropped here so that the count of 2 after the
  // refusals speaks for parser alone.
  identity.Reset();
  // The outer exposes IPreParser alone: what its unknown refuses, the
  // aggregated face refuses too (QueryInterface stays symmetric).
  for (const IID* iid : {&IID_ISupportErrorInfo, &IID_IDispatch}) {
    void* from_outer = kJunk;
    void* from_face = kJunk;
    EXPECT_EQ(E_NOINTERFACE, outer.QueryInterface(*iid, &from_outer)) << Narrow(GuidText(*iid));
    EXPECT_EQ(E_NOINTERFACE, parser->QueryInterface(*iid, &from_face)) << Narrow(GuidText(*iid));
    EXPECT_EQ(nullptr, from_face);
  }
  EXPECT_EQ(2u, outer.refs) << "a refusal holds no reference";
  // What the outer grants comes back to the same face.
  IPreParser* again = nullptr;
  ASSERT_EQ(S_OK, parser->QueryInterface(IID_IPreParser, reinterpret_cast<void**>(&again)));
  EXPECT_EQ(parser, again);
  again->Release();

  Bstr message;
  EXPECT_EQ(S_OK, parser->GetErrorMessage(message.Out()));
  parser->Release();
  EXPECT_EQ(1u, outer.refs);
  // Two things still hold the DLL at this point, the factory and the inner object, so both must go
  // before the last check.
  EXPECT_EQ(S_FALSE, BuiltServer().CanUnloadNow());

  // The last reference to the inner object. Returning 0 shows that the faces handed out through
  // the outer were not counted here.
  EXPECT_EQ(0u, outer.inner->Release());
  factory.Reset();
  EXPECT_EQ(S_OK, BuiltServer().CanUnloadNow());
}

TEST_F(ObjectTest, AggregationIsOnlyForIUnknown) {
  Ptr<IClassFactory> factory;
  ASSERT_EQ(S_OK, BuiltServer().GetClassObject(CLSID_K4TParser, IID_IClassFactory, factory.OutVoid()));
  Outer outer;
  for (const IID* iid : {&IID_IPreParser, &IID_IDispatch}) {
    void* result = kJunk;
    // An outer object must ask for IUnknown, as it would otherwise get a forwarding pointer and
    // have no hold on the inner object itself.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, *iid, &result));
    EXPECT_EQ(nullptr, result);
  }
  // A reference taken on the outer before the refusal and not given back would show here as 2 or
  // more.
  EXPECT_EQ(1u, outer.refs);
}

TEST_F(ObjectTest, FactoryRefusesNullResultsAndUnknownInterfaces) {
  Ptr<IClassFactory> factory;
  ASSERT_EQ(S_OK, BuiltServer().GetClassObject(CLSID_K4TParser, IID_IClassFactory, factory.OutVoid()));
  EXPECT_EQ(E_POINTER, factory->CreateInstance(nullptr, IID_IPreParser, nullptr));
  void* result = kJunk;
  EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &result));
  EXPECT_EQ(nullptr, result);
  // The factory reference alone would keep the DLL in use, so it is dropped before checking that
  // no object was left over.
  factory.Reset();
  EXPECT_EQ(S_OK, BuiltServer().CanUnloadNow()) << "the refused object was destroyed";
}

TEST_F(ObjectTest, OneFactoryPerProcess) {
  Ptr<IClassFactory> first, second;
  ASSERT_EQ(S_OK, BuiltServer().GetClassObject(CLSID_K4TParser, IID_IClassFactory, first.OutVoid()));
  // Asks by a different interface on purpose: the same factory has to come back whichever of the
  // two is requested.
  ASSERT_EQ(S_OK, BuiltServer().GetClassObject(CLSID_K4TParser, IID_IUnknown, second.OutVoid()));
  EXPECT_EQ(static_cast<IUnknown*>(first.get()), second.get());
}

TEST_F(ObjectTest, DllGetClassObjectRefusesOtherClassesInterfacesAndNullResults) {
  const Server& server = BuiltServer();
  void* result = kJunk;
  // The registrar's class: a real class, but not this server's.
  EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, server.GetClassObject(com::CLSID_Registrar, IID_IClassFactory, &result));
  EXPECT_EQ(nullptr, result);
  result = kJunk;
  EXPECT_EQ(E_NOINTERFACE, server.GetClassObject(CLSID_K4TParser, IID_IPreParser, &result));
  EXPECT_EQ(nullptr, result);
  EXPECT_EQ(E_POINTER, server.GetClassObject(CLSID_K4TParser, IID_IClassFactory, nullptr));
}

TEST_F(ObjectTest, DllCanUnloadNowCountsObjectsFactoryReferencesAndServerLocks) {
  const Server& server = BuiltServer();
  // The counts belong to the process, so this also checks that the tests run before have given
  // everything back.
  ASSERT_EQ(S_OK, server.CanUnloadNow());

  Ptr<IClassFactory> factory;
  ASSERT_EQ(S_OK, server.GetClassObject(CLSID_K4TParser, IID_IClassFactory, factory.OutVoid()));
  EXPECT_EQ(S_FALSE, server.CanUnloadNow()) << "factory held";
  Ptr<IPreParser> parser;
  ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IPreParser, parser.OutVoid()));
  // From here the object is the only thing that keeps the DLL loaded, which separates its count
  // from that of the factory.
  factory.Reset();
  EXPECT_EQ(S_FALSE, server.CanUnloadNow()) << "object alive";
  parser.Reset();
  EXPECT_EQ(S_OK, server.CanUnloadNow());

  ASSERT_EQ(S_OK, server.GetClassObject(CLSID_K4TParser, IID_IClassFactory, factory.OutVoid()));
  // The lock is not tied to the reference it was taken through: it outlasts the reset below and is
  // undone through a newly fetched one. Without the matching LockServer(FALSE), later tests that
  // expect S_OK would fail.
  EXPECT_EQ(S_OK, factory->LockServer(TRUE));
  factory.Reset();
  EXPECT_EQ(S_FALSE, server.CanUnloadNow()) << "server locked";
  ASSERT_EQ(S_OK, server.GetClassObject(CLSID_K4TParser, IID_IClassFactory, factory.OutVoid()));
  EXPECT_EQ(S_OK, factory->LockServer(FALSE));
  factory.Reset();
  EXPECT_EQ(S_OK, server.CanUnloadNow());
}

}  // namespace
}  // namespace k4t::test
