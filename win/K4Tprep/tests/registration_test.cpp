// DllRegisterServer / DllUnregisterServer: the registry entries of the
// class, its ProgIDs and the type library; and the version block.
#include <vector>

#include "com_test_support.h"
#include "k4t_version.h"

namespace k4t::test {
namespace {

const std::wstring kClsid = GuidText(CLSID_K4TParser);
const std::wstring kClassKey = L"CLSID\\" + kClsid;
const std::wstring kTypeLibKey = L"TypeLib\\" + GuidText(LIBID_K4TPREPLib);
const std::wstring kInterfaceKey = L"Interface\\" + GuidText(IID_IPreParser);

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(BuiltServer().loaded()); }
  // Every test leaves the built DLL registered, whatever it did.
  void TearDown() override { EXPECT_EQ(S_OK, BuiltServer().Register()); }

  // A copy of the built DLL in a new directory called `dir_name`.
  std::wstring CopyDll(const std::wstring& dir_name, const std::wstring& file = L"K4Tprep.dll") {
    const std::wstring path = NewTestDirectory(dir_name) + file;
    EXPECT_TRUE(CopyFileW(BuiltDllPath().c_str(), path.c_str(), FALSE)) << Narrow(path);
    return path;
  }

  static std::wstring Directory(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L'\\') + 1);
  }

  void ExpectRegisteredAt(const std::wstring& server, const std::wstring& type_library) {
    for (const wchar_t* prog_id : {L"K4Tprep.Parser", L"K4Tprep.Parser.1"}) {
      EXPECT_EQ(L"K4TParser Class", RegString(prog_id)) << Narrow(prog_id);
      EXPECT_EQ(kClsid, RegString(std::wstring(prog_id) + L"\\CLSID")) << Narrow(prog_id);
      CLSID found = GUID_NULL;
      EXPECT_EQ(S_OK, CLSIDFromProgID(prog_id, &found));
      EXPECT_TRUE(IsEqualCLSID(CLSID_K4TParser, found));
    }
    EXPECT_EQ(L"K4Tprep.Parser.1", RegString(L"K4Tprep.Parser\\CurVer"));
    EXPECT_EQ(L"K4TParser Class", RegString(kClassKey));
    EXPECT_EQ(L"K4Tprep.Parser.1", RegString(kClassKey + L"\\ProgID"));
    EXPECT_EQ(L"K4Tprep.Parser", RegString(kClassKey + L"\\VersionIndependentProgID"));
    EXPECT_TRUE(KeyExists(kClassKey + L"\\Programmable"));
    EXPECT_EQ(server, RegString(kClassKey + L"\\InprocServer32"));
    EXPECT_EQ(L"Apartment", RegString(kClassKey + L"\\InprocServer32", L"ThreadingModel"));
    EXPECT_EQ(GuidText(LIBID_K4TPREPLib), RegString(kClassKey + L"\\TypeLib"));

    EXPECT_EQ(L"K4Tprep 1.0 Typbibliothek", RegString(kTypeLibKey + L"\\1.0"));
    EXPECT_EQ(type_library, RegString(kTypeLibKey + L"\\1.0\\0\\" + SysKindKey()));
    EXPECT_EQ(Directory(type_library), RegString(kTypeLibKey + L"\\1.0\\HELPDIR"));
    // The dual interface is marshalled by the standard automation marshaler.
    EXPECT_EQ(L"{00020424-0000-0000-C000-000000000046}",
              RegString(kInterfaceKey + L"\\ProxyStubClsid32"));
  }

  Apartment apartment_;
};

TEST_F(RegistrationTest, RegistersClassProgIdsAndTypeLibrary) {
  ASSERT_EQ(S_OK, BuiltServer().Register());
  ExpectRegisteredAt(BuiltDllPath(), BuiltDllPath());
  Ptr<ITypeLib> library;
  EXPECT_EQ(S_OK, LoadRegTypeLib(LIBID_K4TPREPLib, 1, 0, 0, library.Out()));

  // The registered class is what CoCreateInstance finds by ProgID.
  CLSID clsid = GUID_NULL;
  ASSERT_EQ(S_OK, CLSIDFromProgID(L"K4Tprep.Parser", &clsid));
  Ptr<IPreParser> parser;
  EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IPreParser, parser.OutVoid()));
}

TEST_F(RegistrationTest, RegisteringAgainGivesTheSameEntriesAndWipesHandAddedKeys) {
  ASSERT_EQ(S_OK, BuiltServer().Register());
  HKEY added = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyW(HKEY_CLASSES_ROOT, (kClassKey + L"\\HandAdded\\Below").c_str(), &added));
  RegCloseKey(added);
  ASSERT_EQ(ERROR_SUCCESS, RegSetValueW(HKEY_CLASSES_ROOT, (kClassKey + L"\\Programmable").c_str(), REG_SZ, L"x", 1));

  ASSERT_EQ(S_OK, BuiltServer().Register());
  EXPECT_FALSE(KeyExists(kClassKey + L"\\HandAdded"));
  EXPECT_EQ(L"<missing>", RegString(kClassKey + L"\\Programmable"));
  ExpectRegisteredAt(BuiltDllPath(), BuiltDllPath());
}

TEST_F(RegistrationTest, PathWithSingleQuoteIsStoredWithOneQuote) {
  const std::wstring path = CopyDll(L"it's k4t");
  {
    Server copy(path);
    ASSERT_TRUE(copy.loaded());
    ASSERT_EQ(S_OK, copy.Register());
    ExpectRegisteredAt(path, path);
    EXPECT_EQ(S_OK, copy.Unregister());
  }
  DeleteFileW(path.c_str());
}

TEST_F(RegistrationTest, UnregisteringRemovesProgIdsClassKeyAndTypeLibrary) {
  ASSERT_EQ(S_OK, BuiltServer().Register());
  ASSERT_EQ(S_OK, BuiltServer().Unregister());
  EXPECT_FALSE(KeyExists(L"K4Tprep.Parser"));
  EXPECT_FALSE(KeyExists(L"K4Tprep.Parser.1"));
  EXPECT_FALSE(KeyExists(kClassKey));
  EXPECT_TRUE(KeyExists(L"CLSID"));
  EXPECT_FALSE(KeyExists(kTypeLibKey + L"\\1.0"));
  Ptr<ITypeLib> library;
  EXPECT_TRUE(FAILED(LoadRegTypeLib(LIBID_K4TPREPLib, 1, 0, 0, library.Out())));
  CLSID clsid;
  EXPECT_TRUE(FAILED(CLSIDFromProgID(L"K4Tprep.Parser", &clsid)));
  // Nothing left to remove is no failure.
  EXPECT_EQ(S_OK, BuiltServer().Unregister());
}

// Hides resource TYPELIB 1 of a DLL file, so that only the ".tlb" beside it
// is left: the type name in the resource directory becomes "TYPELIX".
// (Deleting it with UpdateResourceW did not take effect under Wine 8.0.)
void HideTypeLibResource(const std::wstring& path) {
  std::string bytes = ReadFileBytes(path);
  const std::string name("T\0Y\0P\0E\0L\0I\0B\0", 14);
  const size_t at = bytes.find(name);
  ASSERT_NE(std::string::npos, at);
  ASSERT_EQ(std::string::npos, bytes.find(name, at + 1));
  bytes[at + 12] = 'X';
  ASSERT_NO_FATAL_FAILURE(WriteFileBytes(path, bytes));
  HMODULE data = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(nullptr, FindResourceW(data, MAKEINTRESOURCEW(1), L"TYPELIB"));
  FreeLibrary(data);
}

TEST_F(RegistrationTest, TypeLibraryFallsBackToTheTlbBesideTheDll) {
  const std::wstring path = CopyDll(L"k4tprep-tlb", L"K4Tprep.copy.dll");
  ASSERT_NO_FATAL_FAILURE(HideTypeLibResource(path));
  const std::wstring tlb = Directory(path) + L"K4Tprep.copy.tlb";
  ASSERT_TRUE(CopyFileW(Widen(K4TPREP_TLB_PATH).c_str(), tlb.c_str(), FALSE));
  {
    Server copy(path);
    ASSERT_TRUE(copy.loaded());
    ASSERT_EQ(S_OK, copy.Register());
    ExpectRegisteredAt(path, tlb);
    ASSERT_EQ(S_OK, copy.Unregister());
    EXPECT_FALSE(KeyExists(kTypeLibKey + L"\\1.0"));

    // With neither resource nor file the load failure is the result; the
    // script has run by then.
    DeleteFileW(tlb.c_str());
    const HRESULT hr = copy.Register();
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(KeyExists(kTypeLibKey + L"\\1.0"));
    EXPECT_EQ(path, RegString(kClassKey + L"\\InprocServer32"));
    EXPECT_EQ(S_OK, copy.Unregister()) << "the type-library step is skipped";
    EXPECT_FALSE(KeyExists(kClassKey));
  }
  DeleteFileW(path.c_str());
}

TEST(VersionBlock, GermanUnicodeEntries) {
  const std::wstring path = BuiltDllPath();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  struct Translation { WORD language, code_page; }* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  EXPECT_EQ(0x0407, translation->language);
  EXPECT_EQ(1200, translation->code_page);

  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The project's version, as in every binary.
  const WORD numbers[] = {K4T_VERSION_NUMBERS};
  EXPECT_EQ(MAKELONG(numbers[1], numbers[0]), fixed->dwFileVersionMS);
  EXPECT_EQ(MAKELONG(numbers[3], numbers[2]), fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);

  const struct { const wchar_t* name; std::wstring value; } entries[] = {
      {L"FileVersion", Widen(K4T_VERSION_TEXT)},
      {L"ProductVersion", Widen(K4T_VERSION_TEXT)},
      {L"Comments", L"Konverter f\u00fcr bestehende K4T Dateien ins VarnoKIT V7.5 - Format"},
      {L"FileDescription", L"K4Tprep Konverter"},
      {L"InternalName", L"K4Tprep"},
      {L"OriginalFilename", L"K4Tprep.DLL"},
      {L"ProductName", L"K4Tprep Module"},
      {L"OLESelfRegister", L""},
      {L"PrivateBuild", L""},
      {L"SpecialBuild", L""},
  };
  for (const auto& entry : entries) {
    wchar_t* value = nullptr;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040704b0\\") + entry.name;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
        << Narrow(entry.name);
    EXPECT_EQ(entry.value, std::wstring(value, length ? length - 1 : 0)) << Narrow(entry.name);
  }
}

}  // namespace
}  // namespace k4t::test
