// Late-bound calls through IDispatch and the type library itself.
#include <vector>

#include "com_test_support.h"

namespace k4t::test {
namespace {

// Long enough for the file-type test (50 characters).
const std::string kAccepted = "/*~XSF_LANGUAGE: C/C++*/\r\nint main(void) { return 0; }\r\n";
// The exact bytes expected for kAccepted: the language line is gone, two lines stand before the
// code and one after it, and the line ends stay CR LF. The tests compare whole files with this.
const std::string kTranslated =
    "/* VarnoKIT V7.5 */\r\n/* VarnoKIT ( 0 */\r\nint main(void) { return 0; }\r\n/* VarnoKIT ) */\r\n";

// Gives each test a registered server, a directory of its own and an accepted input file. Call
// packs arguments as a script engine would; In and Ref build the single arguments.
class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BuiltServer().loaded());
    // Registered anew for each test, because late-bound calls need the registered type library and
    // one test below removes it. The tests therefore do not depend on their order. A failed ASSERT
    // here keeps the test body from running.
    ASSERT_EQ(S_OK, BuiltServer().Register());
    dir_ = NewTestDirectory();
    input_ = dir_ + L"input.k4t";
    WriteFileBytes(input_, kAccepted);
  }

  // Invokes `id` with `args` given first argument first; with `result` as
  // scripts call a function (method or property get, a result wanted).
  HRESULT Call(IDispatch* dispatch, DISPID id, std::vector<VARIANT> args, VARIANT* result = nullptr) {
    // DISPPARAMS wants the last argument first: Parse(file, temp, ok) travels as ok, temp, file.
    // The copies are shallow, so strings and reference targets still belong to the caller.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params = {reversed.data(), nullptr, UINT(reversed.size()), 0};
    UINT arg_error = 0;
    // Script engines set both flags when they want a value, as they cannot tell a method from a
    // property get.
    const WORD flags = result ? DISPATCH_METHOD | DISPATCH_PROPERTYGET : DISPATCH_METHOD;
    return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr,
                            &arg_error);
  }
  // The VARIANT only borrows the string. Clearing it would free a string that its Bstr or variable
  // still owns.
  static VARIANT In(BSTR text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = text;
    return v;
  }
  // `target` must match `type` and outlive the call, since the callee writes through the pointer.
  template <class T>
  static VARIANT Ref(VARTYPE type, T* target) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | type;
    v.byref = target;
    return v;
  }

  // As a fixture member the apartment is left only after the test body has ended, so the interface
  // pointers local to a test are released while COM is still initialised.
  Apartment apartment_;
  std::wstring dir_, input_;
};

TEST_F(DispatchTest, GetIDsOfNamesGivesTheDispids) {
  Ptr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, BuiltServer().Create(IID_IDispatch, dispatch.OutVoid()));
  UINT count = 0;
  EXPECT_EQ(S_OK, dispatch->GetTypeInfoCount(&count));
  // 1 means that type information is offered, 0 that it is not.
  EXPECT_EQ(1u, count);
  // These ids are what compiled clients and the calls by number below rely on, so a change here
  // breaks existing callers.
  const struct { const wchar_t* name; DISPID id; } methods[] = {
      {L"Parse", 1}, {L"IsFileType", 2}, {L"GetErrorMessage", 3}};
  for (const auto& method : methods) {
    LPOLESTR name = const_cast<LPOLESTR>(method.name);
    DISPID id = 0;
    EXPECT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id));
    EXPECT_EQ(method.id, id) << Narrow(method.name);
  }
  // A name the interface does not have must be refused, not mapped to some id.
  LPOLESTR unknown = const_cast<LPOLESTR>(L"Translate");
  DISPID id = 0;
  EXPECT_EQ(DISP_E_UNKNOWNNAME, dispatch->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id));
  EXPECT_EQ(E_POINTER, dispatch->GetTypeInfo(0, 0, nullptr));
}

TEST_F(DispatchTest, InvokeWithTypedArgumentsCallsEachMethod) {
  Ptr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, BuiltServer().Create(IID_IDispatch, dispatch.OutVoid()));
  Bstr input(input_);

  VARIANT_BOOL is_type = VARIANT_FALSE;
  ASSERT_EQ(S_OK, Call(dispatch.get(), 2, {In(input.get()), Ref(VT_BOOL, &is_type)}));
  // VARIANT_TRUE is -1, so a method that stored a plain 1 would fail here.
  EXPECT_EQ(VARIANT_TRUE, is_type);

  const std::wstring output = dir_ + L"out.txt";
  // Parse frees the string it is given and puts a new one in its place. InOut() therefore hands
  // over the address of the Bstr's own string, and temp_file owns whatever comes back.
  Bstr temp_file(output);
  VARIANT_BOOL accepted = VARIANT_FALSE;
  ASSERT_EQ(S_OK, Call(dispatch.get(), 1,
                       {In(input.get()), Ref(VT_BSTR, temp_file.InOut()), Ref(VT_BOOL, &accepted)}));
  EXPECT_EQ(VARIANT_TRUE, accepted);
  EXPECT_EQ(output, temp_file.text());
  EXPECT_EQ(kTranslated, ReadFileBytes(output));

  // A missing input is no failure of the call: S_OK comes back and `accepted` turns false. It was
  // true from the call before, so the check also shows that the method wrote it.
  Bstr missing(dir_ + L"missing.k4t");
  ASSERT_EQ(S_OK, Call(dispatch.get(), 1,
                       {In(missing.get()), Ref(VT_BSTR, temp_file.InOut()), Ref(VT_BOOL, &accepted)}));
  EXPECT_EQ(VARIANT_FALSE, accepted);
  Bstr message;
  // The message belongs to the last error, so this call has to follow the failed Parse directly.
  ASSERT_EQ(S_OK, Call(dispatch.get(), 3, {Ref(VT_BSTR, message.Out())}));
  EXPECT_NE(std::wstring::npos, message.text().find(L" in " + dir_ + L"missing.k4t"))
      << Narrow(message.text());

  // The ids end at 3, so 4 names no member.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, Call(dispatch.get(), 4, {}));
  // Only the last [out] parameter may be left out.
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(dispatch.get(), 2, {}));
  // Parse has three parameters. One argument leaves two open, and only the last may be missing.
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, Call(dispatch.get(), 1, {In(input.get())}));
}

TEST_F(DispatchTest, ScriptStyleVariantReferencesAreRetypedAndFilled) {
  Ptr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, BuiltServer().Create(IID_IDispatch, dispatch.OutVoid()));
  Bstr input(input_);
  // What VBScript passes for variables: VT_BYREF|VT_VARIANT, the variable
  // holding whatever it held before (here: nothing, or a string).
  VARIANT is_type, temp_file, accepted, message;
  // An uninitialised VARIANT would hold a random type, which the callee could take for a value to
  // convert or free.
  for (VARIANT* v : {&is_type, &temp_file, &accepted, &message}) VariantInit(v);

  // The type information alone refuses them: that is what the retyping mends.
  Ptr<ITypeInfo> info;
  ASSERT_EQ(S_OK, dispatch->GetTypeInfo(0, 0, info.Out()));
  {
    // Built by hand, so already in reverse order: the result reference comes first, the file name
    // second.
    VARIANT args[] = {Ref(VT_VARIANT, &is_type), In(input.get())};
    DISPPARAMS params = {args, nullptr, 2, 0};
    Ptr<IPreParser> parser;
    // ITypeInfo::Invoke calls through the vtable of the described interface, so it needs the
    // IPreParser pointer itself. Going to it directly bypasses the object's own Invoke.
    ASSERT_EQ(S_OK, dispatch->QueryInterface(IID_IPreParser, parser.OutVoid()));
    EXPECT_EQ(DISP_E_TYPEMISMATCH, info->Invoke(parser.get(), 2, DISPATCH_METHOD, &params, nullptr,
                                                nullptr, nullptr));
  }

  ASSERT_EQ(S_OK, Call(dispatch.get(), 2, {In(input.get()), Ref(VT_VARIANT, &is_type)}));
  // The variable was empty before; the call has to set its type as well as its value.
  EXPECT_EQ(VT_BOOL, is_type.vt);
  EXPECT_EQ(VARIANT_TRUE, is_type.boolVal);

  // An empty variable asks for a temporary file.
  ASSERT_EQ(S_OK, Call(dispatch.get(), 1,
                       {In(input.get()), Ref(VT_VARIANT, &temp_file), Ref(VT_VARIANT, &accepted)}));
  ASSERT_EQ(VT_BSTR, temp_file.vt);
  EXPECT_EQ(VT_BOOL, accepted.vt);
  EXPECT_EQ(VARIANT_TRUE, accepted.boolVal);
  // Taken with its stored length, so the comparison does not depend on a terminator.
  const std::wstring temp_path(temp_file.bstrVal, SysStringLen(temp_file.bstrVal));
  // Only the part after the last backslash counts, and position 0 means that it begins with TZW:
  // "C:\Temp\TZW1.tmp" is looked at as "TZW1.tmp".
  EXPECT_EQ(0u, temp_path.substr(temp_path.find_last_of(L'\\') + 1).find(L"TZW")) << Narrow(temp_path);
  EXPECT_EQ(kTranslated, ReadFileBytes(temp_path));
  // The temporary file outlives the call, so the caller has to delete it.
  DeleteFileW(temp_path.c_str());

  // A variable holding a path names the output.
  VariantClear(&temp_file);
  temp_file.vt = VT_BSTR;
  // Must be a real BSTR, because the call may free it and store another. A pointer into a
  // std::wstring would corrupt the heap.
  temp_file.bstrVal = SysAllocString((dir_ + L"named.txt").c_str());
  ASSERT_EQ(S_OK, Call(dispatch.get(), 1,
                       {In(input.get()), Ref(VT_VARIANT, &temp_file), Ref(VT_VARIANT, &accepted)}));
  ASSERT_EQ(VT_BSTR, temp_file.vt);
  EXPECT_EQ(dir_ + L"named.txt", std::wstring(temp_file.bstrVal));
  EXPECT_TRUE(FileExists(dir_ + L"named.txt"));

  // [out] message: whatever the variable held is replaced.
  message.vt = VT_I4;
  // A number owns no memory and is no string, so the call must overwrite it without trying to use
  // it as one.
  message.lVal = 7;
  ASSERT_EQ(S_OK, Call(dispatch.get(), 3, {Ref(VT_VARIANT, &message)}));
  EXPECT_EQ(VT_BSTR, message.vt);

  // Frees the strings the calls left in the variables; for the others this only resets the type.
  for (VARIANT* v : {&is_type, &temp_file, &accepted, &message}) VariantClear(v);
}

// What JScript and VBScript's function form pass: values (JScript has no
// references), and no argument for the last [out] parameter, whose value the
// call returns.
TEST_F(DispatchTest, FunctionFormReturnsTheLastOutParameter) {
  Ptr<IDispatch> dispatch;
  ASSERT_EQ(S_OK, BuiltServer().Create(IID_IDispatch, dispatch.OutVoid()));
  Bstr input(input_);
  Bstr missing(dir_ + L"missing.k4t");
  const std::wstring named = dir_ + L"function.txt";
  Bstr named_value(named);
  Bstr empty(L"");
  VARIANT variable;  // a VBScript variable holding the output path
  VariantInit(&variable);
  variable.vt = VT_BSTR;
  variable.bstrVal = SysAllocString(named.c_str());

  // One call as a script would write it. `args` leaves out the last parameter, which comes back in
  // the result, so `type` is the type of that parameter.
  struct Case {
    const char* what;
    DISPID id;
    std::vector<VARIANT> args;
    VARTYPE type;
    VARIANT_BOOL accepted;  // for VT_BOOL results
  };
  // The order matters: GetErrorMessage comes last and must report the failed Parse just before it.
  // A case added between the two could change the message.
  const Case cases[] = {
      {"ok = IsFileType(f)", 2, {In(input.get())}, VT_BOOL, VARIANT_TRUE},
      {"ok = IsFileType(missing)", 2, {In(missing.get())}, VT_BOOL, VARIANT_FALSE},
      {"ok = Parse(f, path) by value", 1, {In(input.get()), In(named_value.get())}, VT_BOOL, VARIANT_TRUE},
      {"ok = Parse(f, \"\") by value", 1, {In(input.get()), In(empty.get())}, VT_BOOL, VARIANT_TRUE},
      {"ok = Parse(f, variable)", 1, {In(input.get()), Ref(VT_VARIANT, &variable)}, VT_BOOL, VARIANT_TRUE},
      {"ok = Parse(missing, path)", 1, {In(missing.get()), In(named_value.get())}, VT_BOOL, VARIANT_FALSE},
      {"msg = GetErrorMessage()", 3, {}, VT_BSTR, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(S_OK, Call(dispatch.get(), c.id, c.args, &result));
    ASSERT_EQ(c.type, result.vt);
    if (c.type == VT_BOOL) {
      EXPECT_EQ(c.accepted, result.boolVal);
    } else {
      const std::wstring message(result.bstrVal);
      // Position 0: the message must begin with this text, and more may follow the path.
      EXPECT_EQ(0u, message.find(L"cannot open input file in " + dir_ + L"missing.k4t")) << Narrow(message);
    }
    VariantClear(&result);
  }
  // The by-value path was used and is still the caller's; the variable got
  // the path handed back.
  EXPECT_EQ(named, named_value.text());
  EXPECT_EQ(kTranslated, ReadFileBytes(named));
  ASSERT_EQ(VT_BSTR, variable.vt);
  EXPECT_EQ(named, std::wstring(variable.bstrVal));
  VariantClear(&variable);

  // Full calls with values alone (JScript's statement form) work too.
  VARIANT_BOOL ignored = VARIANT_FALSE;
  // A plain value gives the method's answer no way back to the caller, so only the success of the
  // call is checked.
  VARIANT value_for_out;
  VariantInit(&value_for_out);
  value_for_out.vt = VT_BOOL;
  value_for_out.boolVal = ignored;
  EXPECT_EQ(S_OK, Call(dispatch.get(), 2, {In(input.get()), value_for_out}));
}

// Walks one object through both states: unregistered, where direct calls work and type information
// fails, and then registered, where the same object must answer late-bound calls. This also shows
// that the object does not hold on to the earlier failure.
TEST_F(DispatchTest, EarlyBoundWorksWithoutTypeLibraryLateBoundOnlyOnceRegistered) {
  ASSERT_EQ(S_OK, BuiltServer().Unregister());
  // A fresh copy of the DLL: no type information cached from earlier calls.
  const std::wstring copy = dir_ + L"K4Tprep-fresh.dll";
  ASSERT_TRUE(CopyFileW(BuiltDllPath().c_str(), copy.c_str(), FALSE));
  {
    // The block ends before the file is deleted, as Windows does not delete the file of a loaded
    // DLL. Inside it, the server is declared first and so destroyed last, after the parser and the
    // type information are released.
    Server fresh(copy);
    ASSERT_TRUE(fresh.loaded());
    Ptr<IPreParser> parser = fresh.NewParser();
    ASSERT_TRUE(parser);

    Bstr input(input_), temp_file(dir_ + L"early.txt");
    VARIANT_BOOL accepted = VARIANT_FALSE;
    EXPECT_EQ(S_OK, parser->Parse(input.get(), temp_file.InOut(), &accepted));
    EXPECT_EQ(VARIANT_TRUE, accepted);

    Ptr<ITypeInfo> info;
    const HRESULT not_registered = parser->GetTypeInfo(0, 0, info.Out());
    EXPECT_TRUE(FAILED(not_registered));
    EXPECT_EQ(nullptr, info.get());
    LPOLESTR name = const_cast<LPOLESTR>(L"Parse");
    DISPID id = 0;
    // The name lookup and the call below must pass on the very error that GetTypeInfo gave, not
    // one of their own.
    EXPECT_EQ(not_registered, parser->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
    VARIANT_BOOL is_type = VARIANT_FALSE;
    EXPECT_EQ(not_registered, Call(parser.get(), 2, {In(input.get()), Ref(VT_BOOL, &is_type)}));

    // It is the built DLL that gets registered, not the copy, yet the object from the copy works
    // afterwards: the type library is found through the registry. This also undoes the removal at
    // the start of the test.
    ASSERT_EQ(S_OK, BuiltServer().Register());
    EXPECT_EQ(S_OK, Call(parser.get(), 2, {In(input.get()), Ref(VT_BOOL, &is_type)}));
    EXPECT_EQ(VARIANT_TRUE, is_type);
  }
  DeleteFileW(copy.c_str());
}

TEST_F(DispatchTest, TypeLibraryDescribesK4TPREPLib) {
  Ptr<ITypeLib> library;
  // REGKIND_NONE reads the library from the file without touching the registry, so the result does
  // not depend on what is registered.
  ASSERT_EQ(S_OK, LoadTypeLibEx(BuiltDllPath().c_str(), REGKIND_NONE, library.Out()));
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(S_OK, library->GetLibAttr(&attr));
  EXPECT_TRUE(IsEqualGUID(LIBID_K4TPREPLib, attr->guid));
  EXPECT_EQ(1, attr->wMajorVerNum);
  EXPECT_EQ(0, attr->wMinorVerNum);
  EXPECT_EQ(0u, attr->lcid);
  EXPECT_EQ(kSysKind, attr->syskind);
  // The attributes belong to the library and must go back through it; `attr` may not be read after
  // this.
  library->ReleaseTLibAttr(attr);
  Bstr name, help;
  // Index -1 stands for the library itself; 0 and 1 below are its entries.
  ASSERT_EQ(S_OK, library->GetDocumentation(-1, name.Out(), help.Out(), nullptr, nullptr));
  EXPECT_EQ(L"K4TPREPLib", name.text());
  EXPECT_EQ(L"K4Tprep 1.0 Typbibliothek", help.text());

  ASSERT_EQ(2u, library->GetTypeInfoCount());
  TYPEKIND kind;
  ASSERT_EQ(S_OK, library->GetTypeInfoType(0, &kind));
  EXPECT_EQ(TKIND_COCLASS, kind);
  ASSERT_EQ(S_OK, library->GetDocumentation(0, name.Out(), help.Out(), nullptr, nullptr));
  EXPECT_EQ(L"K4TParser", name.text());
  EXPECT_EQ(L"K4TParser Class", help.text());
  ASSERT_EQ(S_OK, library->GetDocumentation(1, name.Out(), help.Out(), nullptr, nullptr));
  EXPECT_EQ(L"IPreParser", name.text());
  EXPECT_EQ(L"IPreParser-Schnittstelle", help.text());

  Ptr<ITypeInfo> coclass;
  ASSERT_EQ(S_OK, library->GetTypeInfo(0, coclass.Out()));
  TYPEATTR* type = nullptr;
  ASSERT_EQ(S_OK, coclass->GetTypeAttr(&type));
  EXPECT_TRUE(IsEqualGUID(CLSID_K4TParser, type->guid));
  // Compared as a whole, so one additional flag on the class would fail the test.
  EXPECT_EQ(TYPEFLAG_FCANCREATE, type->wTypeFlags);
  EXPECT_EQ(1, type->cImplTypes);
  coclass->ReleaseTypeAttr(type);
  INT impl_flags = 0;
  ASSERT_EQ(S_OK, coclass->GetImplTypeFlags(0, &impl_flags));
  EXPECT_EQ(IMPLTYPEFLAG_FDEFAULT, impl_flags);

  // The vtable side of the dual interface: slots 7, 8, 9 after IDispatch.
  Ptr<ITypeInfo> dispatch_info, vtable_info;
  // For a dual interface this yields the dispatch side. The reference type at index -1 leads from
  // there to the vtable side, which holds the real slots and parameter flags.
  ASSERT_EQ(S_OK, library->GetTypeInfoOfGuid(IID_IPreParser, dispatch_info.Out()));
  ASSERT_EQ(S_OK, dispatch_info->GetTypeAttr(&type));
  EXPECT_EQ(TKIND_DISPATCH, type->typekind);
  EXPECT_TRUE(type->wTypeFlags & TYPEFLAG_FDUAL);
  dispatch_info->ReleaseTypeAttr(type);
  HREFTYPE vtable_ref = 0;
  ASSERT_EQ(S_OK, dispatch_info->GetRefTypeOfImplType(-1, &vtable_ref));
  ASSERT_EQ(S_OK, dispatch_info->GetRefTypeInfo(vtable_ref, vtable_info.Out()));
  ASSERT_EQ(S_OK, vtable_info->GetTypeAttr(&type));
  EXPECT_EQ(TKIND_INTERFACE, type->typekind);
  // An exact comparison again, unlike the test of the single dual flag above.
  EXPECT_EQ(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE, type->wTypeFlags);
  vtable_info->ReleaseTypeAttr(type);
  // The expected methods in vtable order; `flags` has one entry per parameter, and its size gives
  // the parameter count.
  const struct {
    const wchar_t* name;
    DISPID id;
    const wchar_t* help;
    std::vector<USHORT> flags;
  } methods[] = {
      {L"Parse", 1, L"is preprocessing the file", {PARAMFLAG_FIN, PARAMFLAG_FIN | PARAMFLAG_FOUT, PARAMFLAG_FOUT}},
      {L"IsFileType", 2, L"is it necessary to preparse the file", {PARAMFLAG_FIN, PARAMFLAG_FOUT}},
      {L"GetErrorMessage", 3, L"Methode GetErrorMessage", {PARAMFLAG_FOUT}},
  };
  for (UINT index = 0; index < 3; ++index) {
    FUNCDESC* func = nullptr;
    ASSERT_EQ(S_OK, vtable_info->GetFuncDesc(index, &func));
    const auto& want = methods[index];
    EXPECT_EQ(want.id, func->memid);
    // The offset is in bytes: Parse in slot 7 lies at 28 with 4-byte pointers and at 56 with
    // 8-byte ones.
    EXPECT_EQ(SHORT((7 + index) * sizeof(void*)), func->oVft);
    EXPECT_EQ(INVOKE_FUNC, func->invkind);
    EXPECT_EQ(CC_STDCALL, func->callconv);
    // No parameter is marked optional, although a late-bound call may leave out the last one.
    EXPECT_EQ(0, func->cParamsOpt);
    // ASSERT, because the loop below indexes `want.flags` by the library's own count and would run
    // past its end if the two differed.
    ASSERT_EQ(SHORT(want.flags.size()), func->cParams);
    for (SHORT p = 0; p < func->cParams; ++p)
      EXPECT_EQ(want.flags[p], func->lprgelemdescParam[p].paramdesc.wParamFlags) << Narrow(want.name) << p;
    ASSERT_EQ(S_OK, vtable_info->GetDocumentation(func->memid, name.Out(), help.Out(), nullptr, nullptr));
    EXPECT_EQ(want.name, name.text());
    EXPECT_EQ(want.help, help.text());
    // `func` belongs to the type information and is given back on each round, after its last use.
    vtable_info->ReleaseFuncDesc(func);
  }
}

}  // namespace
}  // namespace k4t::test
