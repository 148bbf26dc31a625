// The program's resources as compiled into the binary: dialog template 102
// byte for byte against its table, icon group 128, registry script 103 and
// the version block (with its umlauts).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

#include "win/K4TConvert/resource.h"
#include "k4t_version.h"

namespace k4t::apptest {
namespace {

// Reads a DLGTEMPLATEEX.
class TemplateReader {
 public:
  explicit TemplateReader(const BYTE* data) : at_(data) {}
  WORD Word() {
    WORD value;
    std::memcpy(&value, at_, 2);
    at_ += 2;
    return value;
  }
  DWORD Dword() {
    DWORD value;
    std::memcpy(&value, at_, 4);
    at_ += 4;
    return value;
  }
  short Short() { return static_cast<short>(Word()); }
  // A zero-terminated UTF-16 text, as UTF-8.
  std::string Text() {
    std::wstring text;
    for (WORD c = Word(); c != 0; c = Word()) text.push_back(static_cast<wchar_t>(c));
    return Utf8(text);
  }
  // A name or an ordinal (0xFFFF, n); known class ordinals become names.
  std::string NameOrOrdinal() {
    WORD first;
    std::memcpy(&first, at_, 2);
    if (first != 0xFFFF) return Text();
    Word();
    switch (WORD ordinal = Word()) {
      case 0x80: return "Button";
      case 0x81: return "Edit";
      case 0x82: return "Static";
      case 0x83: return "ListBox";
      default: return "#" + std::to_string(ordinal);
    }
  }
  void AlignDword(const BYTE* base) {
    while ((at_ - base) % 4 != 0) ++at_;
  }
  void Skip(size_t bytes) { at_ += bytes; }
  static std::string Utf8(const std::wstring& text) {
    int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
  }

 private:
  const BYTE* at_;
};

const BYTE* Resource(LPCSTR type, LPCSTR name, DWORD* size = nullptr) {
  HRSRC found = ::FindResourceExA(nullptr, type, name, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
  if (found == nullptr) return nullptr;
  if (size) *size = ::SizeofResource(nullptr, found);
  return static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, found)));
}

struct Control {
  int id;
  std::string window_class, text;
  short x, y, w, h;
  DWORD style, ex_style;
};

TEST(Resources, DialogTemplate102MatchesItsTable) {
  const BYTE* base = Resource(MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(IDD_CONVERT_DIALOG));
  ASSERT_NE(nullptr, base) << "no German dialog 102";
  TemplateReader r(base);
  EXPECT_EQ(1, r.Word());
  EXPECT_EQ(0xFFFF, r.Word());  // extended template
  r.Dword();                    // help id
  EXPECT_EQ(static_cast<DWORD>(WS_EX_APPWINDOW), r.Dword());
  EXPECT_EQ(static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT), r.Dword());
  const WORD count = r.Word();
  EXPECT_EQ(0, r.Short());
  EXPECT_EQ(0, r.Short());
  EXPECT_EQ(532, r.Short());
  EXPECT_EQ(342, r.Short());
  EXPECT_EQ("", r.NameOrOrdinal());  // no menu
  EXPECT_EQ("", r.NameOrOrdinal());  // the standard dialog class
  EXPECT_EQ("VarnoKIT - Convert für K4T - Dateien", r.Text());
  EXPECT_EQ(8, r.Word());
  r.Word();  // weight
  r.Skip(2);  // italic, charset
  EXPECT_EQ("MS Sans Serif", r.Text());

  const DWORD kBase = WS_CHILD | WS_VISIBLE;
  const DWORD kList = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT;
  const std::vector<Control> expected = {
      {IDOK, "Button", "&Beenden", 448, 318, 77, 17, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
      {IDC_FILE_LIST, "ListBox", "", 15, 25, 401, 133, kList, WS_EX_ACCEPTFILES},
      {IDC_ADD, "Button", "&Hinzufügen ...", 429, 25, 77, 17, WS_TABSTOP, 0},
      {IDC_DELETE, "Button", "&Löschen", 429, 49, 77, 17, WS_TABSTOP, 0},
      {IDC_DESTINATION, "Edit", "", 15, 170, 401, 16, WS_BORDER | WS_TABSTOP | ES_READONLY, 0},
      {-1, "Static", "Zielverzeichnis :", 17, 161, 55, 8, WS_GROUP | SS_LEFT, 0},
      {IDC_BROWSE, "Button", "&Durchsuchen ...", 429, 169, 77, 17, WS_TABSTOP, 0},
      {-1, "Button", "zu konvertierende Dateien", 7, 7, 509, 185, BS_GROUPBOX, 0},
      {IDC_PROGRESS, "msctls_progress32", "Progress1", 15, 206, 401, 9, WS_BORDER, 0},
      {IDC_CONVERT, "Button", "&Konvertieren", 429, 202, 77, 17, WS_TABSTOP, 0},
      {IDC_CLEAR_LIST, "Button", "L&iste löschen", 429, 76, 77, 17, WS_TABSTOP, 0},
      {-1, "Static", "Fortschritt :", 15, 195, 139, 8, WS_GROUP | SS_LEFT, 0},
      {IDC_FAILED_LIST, "ListBox", "", 15, 236, 401, 72, kList | LBS_NOSEL, 0},
      {-1, "Static", "nicht konvertierte Dateien :", 15, 225, 138, 8, WS_GROUP | SS_LEFT, 0},
      {IDC_NUMBERED_TAGS, "Button", "Tags mit Nummer", 429, 106, 75, 11, BS_AUTOCHECKBOX | WS_TABSTOP, 0},
  };
  ASSERT_EQ(expected.size(), count);
  for (const Control& want : expected) {
    r.AlignDword(base);
    r.Dword();  // help id
    const DWORD ex_style = r.Dword();
    const DWORD style = r.Dword();
    const short x = r.Short(), y = r.Short(), w = r.Short(), h = r.Short();
    const int id = static_cast<int>(r.Dword());
    const std::string window_class = r.NameOrOrdinal();
    const std::string text = r.NameOrOrdinal();
    r.Skip(r.Word());  // creation data
    SCOPED_TRACE("control " + std::to_string(want.id) + " " + want.text);
    EXPECT_EQ(want.id, id);
    // windres stores class names in capitals; the system compares them without case.
    EXPECT_STRCASEEQ(want.window_class.c_str(), window_class.c_str());
    EXPECT_EQ(want.text, text);
    EXPECT_EQ(want.x, x);
    EXPECT_EQ(want.y, y);
    EXPECT_EQ(want.w, w);
    EXPECT_EQ(want.h, h);
    EXPECT_EQ(kBase | want.style, style);
    EXPECT_EQ(want.ex_style, ex_style);
  }
}

TEST(Resources, IconGroup128HasFourImages) {
  const BYTE* group = Resource(MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_NE(nullptr, group);
  WORD header[3];
  std::memcpy(header, group, sizeof header);
  ASSERT_EQ(1, header[1]);  // icons
  ASSERT_EQ(4, header[2]);
  std::vector<std::pair<int, int>> images;  // (size, bits per pixel)
  for (int i = 0; i < 4; ++i) {
    const BYTE* entry = group + 6 + 14 * i;
    WORD bits;
    std::memcpy(&bits, entry + 6, 2);
    images.emplace_back(entry[0], bits);
  }
  std::sort(images.begin(), images.end());
  EXPECT_EQ((std::vector<std::pair<int, int>>{{16, 8}, {16, 24}, {32, 8}, {32, 24}}), images);
}

TEST(Resources, RegistryScript103NamesTheAppId) {
  DWORD size = 0;
  const BYTE* script = Resource("REGISTRY", MAKEINTRESOURCEA(IDR_K4TCONVERT), &size);
  ASSERT_NE(nullptr, script);
  const std::string text(reinterpret_cast<const char*>(script), size);
  EXPECT_NE(std::string::npos, text.find("NoRemove AppID"));
  EXPECT_NE(std::string::npos, text.find("'K4TConvert.EXE'"));
  EXPECT_NE(std::string::npos, text.find("= s 'K4TConvert'"));
}

// The version block of a binary file, read as Windows reads it.
class VersionBlock {
 public:
  explicit VersionBlock(const std::string& path) {
    const std::wstring wide(path.begin(), path.end());
    DWORD handle = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(wide.c_str(), &handle);
    if (size == 0) return;
    data_.resize(size);
    UINT length = 0;
    if (!::GetFileVersionInfoW(wide.c_str(), 0, size, data_.data()) ||
        !::VerQueryValueW(data_.data(), L"\\", reinterpret_cast<void**>(&fixed_), &length))
      fixed_ = nullptr;
  }
  // Null when the file has no version block.
  const VS_FIXEDFILEINFO* fixed() const { return fixed_; }
  // An entry of string table 040704b0 in UTF-8, "<missing>" if there is none.
  std::string Value(const wchar_t* name) const {
    std::wstring query = std::wstring(L"\\StringFileInfo\\040704b0\\") + name;
    wchar_t* text = nullptr;
    UINT chars = 0;
    if (!::VerQueryValueW(const_cast<BYTE*>(data_.data()), query.c_str(), reinterpret_cast<void**>(&text), &chars))
      return "<missing>";
    return TemplateReader::Utf8(std::wstring(text));
  }
  // The first language and code page; 0 if there is none.
  DWORD Translation() const {
    DWORD* translation = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(const_cast<BYTE*>(data_.data()), L"\\VarFileInfo\\Translation",
                          reinterpret_cast<void**>(&translation), &length) || length < sizeof(DWORD))
      return 0;
    return *translation;
  }

 private:
  std::vector<BYTE> data_;
  VS_FIXEDFILEINFO* fixed_ = nullptr;
};

// One version, the project's, and one maker in every shipped binary.
TEST(Resources, EveryBinaryCarriesTheProjectVersion) {
  const WORD numbers[] = {K4T_VERSION_NUMBERS};
  for (const char* path : {K4T_BINARY_K4TCONVERT, K4T_BINARY_K4T, K4T_BINARY_K4TPREP}) {
    SCOPED_TRACE(path);
    const VersionBlock block(path);
    const VS_FIXEDFILEINFO* fixed = block.fixed();
    ASSERT_NE(nullptr, fixed);
    EXPECT_EQ(MAKELONG(numbers[1], numbers[0]), fixed->dwFileVersionMS);
    EXPECT_EQ(MAKELONG(numbers[3], numbers[2]), fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
    EXPECT_EQ(K4T_VERSION_TEXT, block.Value(L"FileVersion"));
    EXPECT_EQ(K4T_VERSION_TEXT, block.Value(L"ProductVersion"));
    EXPECT_EQ(K4T_COMPANY_NAME, block.Value(L"CompanyName"));
    EXPECT_EQ(K4T_LEGAL_COPYRIGHT, block.Value(L"LegalCopyright"));
  }
}

// The application manifest: asInvoker, DPI awareness, Common Controls 6.
TEST(Resources, ApplicationManifest) {
  for (const char* path : {K4T_BINARY_K4TCONVERT, K4T_BINARY_K4T}) {
    SCOPED_TRACE(path);
    HMODULE binary = ::LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, binary);
    HRSRC found = ::FindResourceA(binary, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_NE(nullptr, found);
    const char* data = static_cast<const char*>(::LockResource(::LoadResource(binary, found)));
    const std::string manifest(data, ::SizeofResource(binary, found));
    for (const char* part : {"level=\"asInvoker\"", "<dpiAware", ">true</dpiAware>",
                             "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                             "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"})
      EXPECT_NE(std::string::npos, manifest.find(part)) << part;
    ::FreeLibrary(binary);
  }
}

TEST(Resources, VersionBlock) {
  char path[MAX_PATH];
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  const VersionBlock block(path);
  const VS_FIXEDFILEINFO* fixed = block.fixed();
  ASSERT_NE(nullptr, fixed);
  EXPECT_EQ(MAKELONG(5, 7), fixed->dwFileVersionMS);
  EXPECT_EQ(MAKELONG(0, 2), fixed->dwFileVersionLS);
  EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
  EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
  EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);
  EXPECT_EQ(static_cast<DWORD>(VOS__WINDOWS32), fixed->dwFileOS);

  auto value = [&](const wchar_t* name) { return block.Value(name); };
  EXPECT_EQ("Konverter für bestehende K4T - Dateien", value(L"Comments"));
  EXPECT_EQ("Konverter für bestehende K4T - Dateien", value(L"FileDescription"));
  EXPECT_EQ("7, 5, 2, 0", value(L"FileVersion"));
  EXPECT_EQ("7, 5, 2, 0", value(L"ProductVersion"));
  EXPECT_EQ("K4TConvert", value(L"InternalName"));
  EXPECT_EQ("K4TConvert.EXE", value(L"OriginalFilename"));
  EXPECT_EQ("VARNOKIT - K4T Convert", value(L"ProductName"));
  EXPECT_EQ("", value(L"PrivateBuild"));
  EXPECT_EQ("", value(L"SpecialBuild"));

  EXPECT_EQ(MAKELONG(0x0407, 1200), block.Translation());
}

}  // namespace
}  // namespace k4t::apptest
