// The main dialog created from template 102 under Wine (null graphics
// driver): the template itself, the handlers behind the buttons, data
// exchange, the batch run through the real controls, dropped files.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cderr.h>
#include <shlobj.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "win/K4TConvert/convert_dialog.h"
#include "win/K4TConvert/tests/test_support.h"
#include "win/com/bstr_text.h"
#include "win/framework/module_state.h"

namespace k4t::apptest {
namespace {

using ::testing::ElementsAre;

// The two system dialogs replaced by what a test sets.
class TestConvertDialog : public CConvertDialog {
 public:
  // The real system services are used, so a batch run from this dialog reads and writes real
  // files.
  TestConvertDialog() : CConvertDialog(SystemServices()) {}

  std::wstring selection;  // the result buffer's characters, NULs included
  INT_PTR file_result = IDOK;
  DWORD file_error = 0;
  int file_dialog_runs = 0;
  DWORD file_flags = 0;
  DWORD buffer_size = 0;
  std::wstring folder;
  int folder_runs = 0;

  using CConvertDialog::m_hIcon;

 protected:
  // Stands in for the user: notes what the handler prepared in the OPENFILENAME structure, fills
  // the result buffer and returns the outcome the test has set.
  INT_PTR RunFileDialog(CFileDialog& dialog, DWORD& extended_error) override {
    ++file_dialog_runs;
    file_flags = dialog.m_ofn.Flags;
    buffer_size = dialog.m_ofn.nMaxFile;
    // Copied by length, because a string copy would stop at the first NUL and lose the names
    // behind the folder. The copy is limited to the size that the handler declared.
    std::wmemcpy(dialog.m_ofn.lpstrFile, selection.data(), std::min<size_t>(selection.size(), buffer_size));
    extended_error = file_error;
    return file_result;
  }
  // An empty string stands for a cancelled folder dialog.
  std::wstring RunFolderBrowser() override {
    ++folder_runs;
    return folder;
  }
};

// Returns the texts in the order of the control, which for the sorted lists here is not the order
// of adding.
std::vector<std::string> Entries(const CListBox& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString text;
    list.GetText(i, text);
    entries.push_back(text.str());
  }
  return entries;
}

class ConvertDialogTest : public ::testing::Test {
 protected:
  // Created without a modal loop, so a test can send messages to the controls and look at the
  // result directly.
  void SetUp() override { ASSERT_TRUE(dialog_.Create(IDD_CONVERT_DIALOG)) << "dialog 102 not created"; }

  // BM_CLICK lets the button notify the dialog, so the message map is tested along with the
  // handler. SendMessage returns only after the handler has finished, and the results can be
  // checked at once.
  void Click(int id) { dialog_.GetDlgItem(id).SendMessage(BM_CLICK); }
  int Checked() const { return static_cast<int>(dialog_.GetDlgItem(IDC_NUMBERED_TAGS).SendMessage(BM_GETCHECK)); }
  std::string DestinationField() const { return dialog_.GetDlgItem(IDC_DESTINATION).GetWindowText().str(); }

  // Declared before dialog_ and so destroyed after it: boxes are still caught while the dialog is
  // created or torn down.
  MessageBoxCatcher boxes_;
  TestConvertDialog dialog_;
};

TEST_F(ConvertDialogTest, AddTakesOneOrSeveralFilesFromTheResultBuffer) {
  // The path has 15 characters; the two written NULs and the literal's own terminator make 18. The
  // length must be given, or the string would end at the first NUL. In such literals a name after
  // \0 must not begin with a digit from 0 to 7, which would join the octal escape.
  dialog_.selection = std::wstring(L"C:\\work\\one.k4t\0\0", 18);
  Click(IDC_ADD);
  EXPECT_EQ(1, dialog_.file_dialog_runs);
  EXPECT_EQ(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_ENABLESIZING | OFN_EXPLORER,
            dialog_.file_flags);
  // A selection of many names needs far more room than one path, so a buffer of ordinary path
  // length would not do.
  EXPECT_GT(dialog_.buffer_size, 2000u);
  EXPECT_THAT(Entries(dialog_.m_listFiles), ElementsAre("C:\\work\\one.k4t"));

  // Several: folder, then names; entries are sorted by the list.
  dialog_.selection = std::wstring(L"C:\\src\0c.k4t\0a.k4t\0b.k4t\0\0", 27);
  Click(IDC_ADD);
  // A drive root gets one more backslash; the same file twice is two entries.
  dialog_.selection = std::wstring(L"D:\\\0r.k4t\0r.k4t\0\0", 18);
  Click(IDC_ADD);
  EXPECT_THAT(Entries(dialog_.m_listFiles), ElementsAre("C:\\src\\a.k4t", "C:\\src\\b.k4t", "C:\\src\\c.k4t",
                                                        "C:\\work\\one.k4t", "D:\\\\r.k4t", "D:\\\\r.k4t"));
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(ConvertDialogTest, AddCancelledAddsNothingAndTooSmallABufferIsTold) {
  dialog_.selection = std::wstring(L"C:\\x.k4t\0\0", 10);
  // The buffer is filled all the same, which shows that the handler goes by the result and not by
  // the content.
  dialog_.file_result = IDCANCEL;
  Click(IDC_ADD);
  EXPECT_EQ(0, dialog_.m_listFiles.GetCount());
  EXPECT_TRUE(boxes_.boxes().empty());

  // The result is still IDCANCEL: the system dialog reports a full buffer in the same way as a
  // cancel, and only the extended error tells the two apart.
  dialog_.file_error = FNERR_BUFFERTOOSMALL;
  Click(IDC_ADD);
  EXPECT_EQ(0, dialog_.m_listFiles.GetCount());
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_NE(std::string::npos, boxes_.boxes()[0].text.find("Auswahl"));
}

TEST_F(ConvertDialogTest, DeleteAndClearList) {
  for (const char* path : {"C:\\b.k4t", "C:\\a.k4t", "C:\\c.k4t"}) dialog_.m_listFiles.AddString(path);
  dialog_.m_listFailed.AddString("C:\\old.k4t");
  Click(IDC_DELETE);  // nothing selected
  EXPECT_EQ(3, dialog_.m_listFiles.GetCount());
  // The list is sorted, so index 1 is b.k4t although it was added first.
  dialog_.m_listFiles.SetCurSel(1);
  Click(IDC_DELETE);
  EXPECT_THAT(Entries(dialog_.m_listFiles), ElementsAre("C:\\a.k4t", "C:\\c.k4t"));
  Click(IDC_CLEAR_LIST);
  EXPECT_EQ(0, dialog_.m_listFiles.GetCount());
  // Clearing concerns the input list only; the failures of earlier runs stay.
  EXPECT_THAT(Entries(dialog_.m_listFailed), ElementsAre("C:\\old.k4t"));
}

TEST_F(ConvertDialogTest, BrowseResults) {
  // Checked in the control only, while m_bNumberedTags is still FALSE. Browsing that wrote the
  // members back without first reading the controls would clear the box.
  dialog_.GetDlgItem(IDC_NUMBERED_TAGS).SendMessage(BM_SETCHECK, BST_CHECKED);
  // The order matters: the cancelled case expects the destination that the case before it stored.
  const struct {
    const wchar_t* chosen;  // L"" = cancelled
    const char* stored;
  } cases[] = {
      {L"C:\\ziel", "C:\\ziel"},
      {L"", "C:\\ziel"},  // cancel keeps the destination
      {L"D:\\", "D:\\"},  // a drive root keeps its backslash
      {L"\\\\server\\share", "\\\\server\\share"},  // network folders as chosen
  };
  int runs = 0;
  for (const auto& c : cases) {
    dialog_.folder = c.chosen;
    Click(IDC_BROWSE);
    EXPECT_EQ(++runs, dialog_.folder_runs);
    EXPECT_EQ(c.stored, dialog_.m_strDestination.str()) << c.stored;
    EXPECT_EQ(c.stored, DestinationField()) << c.stored;
    EXPECT_EQ(BST_CHECKED, Checked()) << "check box after browsing to " << c.stored;
  }
}

TEST_F(ConvertDialogTest, CheckBoxSurvivesDataExchange) {
  Click(IDC_NUMBERED_TAGS);  // an auto check box: the click checks it
  // The click changes only the control; the member follows with UpdateData(TRUE), and
  // UpdateData(FALSE) goes the other way.
  EXPECT_EQ(FALSE, dialog_.m_bNumberedTags);
  ASSERT_TRUE(dialog_.UpdateData(TRUE));
  EXPECT_EQ(TRUE, dialog_.m_bNumberedTags);
  ASSERT_TRUE(dialog_.UpdateData(FALSE));
  EXPECT_EQ(BST_CHECKED, Checked());
  dialog_.m_bNumberedTags = FALSE;
  dialog_.UpdateData(FALSE);
  EXPECT_EQ(BST_UNCHECKED, Checked());
}

TEST_F(ConvertDialogTest, ConvertRunsThroughTheControls) {
  ScratchDir dir;
  // The list sorts a_bad.k4t to the front although it is added second, so the failing file comes
  // first and the good one's output proves that the run went on.
  const std::string good = dir.File("b_good.k4t");
  const std::string bad = dir.File("a_bad.k4t");
  WriteBytes(good, "/*~A:1*/\nx;\n/*~E:A1*/\n");
  WriteBytes(bad, "a;\n/*~E:A1*/\nb;");
  const std::string out = dir.Folder("out");

  Click(IDC_CONVERT);  // empty list
  ASSERT_EQ(1u, boxes_.boxes().size());
  EXPECT_EQ("Bitte Dateien zum konvertieren angeben", boxes_.boxes()[0].text);
  EXPECT_EQ(AfxGetAppName(), boxes_.boxes()[0].caption);

  dialog_.m_listFiles.AddString(good.c_str());
  dialog_.m_listFiles.AddString(bad.c_str());
  dialog_.GetDlgItem(IDC_DESTINATION).SetWindowText(out.c_str());
  Click(IDC_NUMBERED_TAGS);
  Click(IDC_CONVERT);

  // The test typed the path into the edit field only; the run itself has to bring it into the
  // member.
  EXPECT_EQ(out, dialog_.m_strDestination.str());
  EXPECT_EQ(2, dialog_.m_progress.GetPos());
  int low = -1, high = -1;
  dialog_.m_progress.GetRange(low, high);
  EXPECT_EQ(0, low);
  EXPECT_EQ(2, high);
  EXPECT_TRUE(dialog_.GetDlgItem(IDOK).IsWindowEnabled());
  EXPECT_EQ(BST_CHECKED, Checked());
  // One box is from the click on the empty list, the other from the bad file; the good file shows
  // none.
  ASSERT_EQ(2u, boxes_.boxes().size());
  EXPECT_EQ("parse error in " + bad + ".", boxes_.boxes()[1].text);
  EXPECT_TRUE(FileExists(out + "\\b_good.k4t"));

  // A second run adds to the list, which keeps its entries sorted.
  const std::string early = dir.File("0_bad.k4t");
  WriteBytes(early, "a;\n/*~E:A1*/\nb;");
  dialog_.m_listFiles.ResetContent();
  dialog_.m_listFiles.AddString(early.c_str());
  Click(IDC_CONVERT);
  // "0_bad" sorts before "a_bad", so the newer entry comes first.
  EXPECT_THAT(Entries(dialog_.m_listFailed), ElementsAre(early, bad));
  EXPECT_EQ(1, dialog_.m_progress.GetPos());
}

TEST_F(ConvertDialogTest, DroppedFilesAreAdded) {
  ScratchDir dir;
  const std::string file = dir.File("dropped.k4t");
  WriteBytes(file, "x");
  const std::string folder = dir.Folder("a folder");
  // DROPFILES followed by a double-NUL-terminated list of ANSI paths.
  std::string names = file + '\0' + folder + '\0' + '\0';
  // GHND gives a movable block, which a drop handle has to be, and fills it with zeros, so the
  // fields not set below are zero.
  HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + names.size());
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  // The offset of the path list from the start of the structure.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = FALSE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size());
  ::GlobalUnlock(memory);

  // Sent to the list box, since that is the window that accepts the files. The test does not free
  // the block; by the rules of WM_DROPFILES that is up to the receiver.
  dialog_.m_listFiles.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(memory));
  // The folder in the same drop is left out, and without a message.
  EXPECT_THAT(Entries(dialog_.m_listFiles), ElementsAre(file));
  EXPECT_TRUE(::GetWindowLongA(dialog_.m_listFiles.m_hWnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

// Names the ANSI code pages of Western Europe lack: best fit would make
// "Lodz.k4t" and "?????????.k4t" of them, other files than the user's.
const std::wstring kPolishName = L"\u0141\u00F3d\u017A.k4t";
const std::wstring kGreekName = L"\u03A0\u03C1\u03CC\u03B3\u03C1\u03B1\u03BC\u03BC\u03B1.k4t";

// A drop of wide paths as the shell makes it: DROPFILES, then the
// double-NUL-terminated list.
HGLOBAL WideDrop(const std::vector<std::wstring>& paths) {
  std::wstring names;
  for (const std::wstring& path : paths) names += path + L'\0';
  names += L'\0';
  // GlobalAlloc and memcpy count bytes, not characters.
  const size_t bytes = names.size() * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + bytes);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), bytes);
  ::GlobalUnlock(memory);
  return memory;
}

// Uses the wide API, because these names cannot be passed through an ANSI path.
void MakeFile(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // An ASSERT in a helper ends only the helper; the calling test would go on with the failure
  // recorded.
  ASSERT_NE(INVALID_HANDLE_VALUE, file);
  ::CloseHandle(file);
}

class OutsideCodePageTest : public ConvertDialogTest {
 protected:
  void SetUp() override {
    // Some code pages, UTF-8 for one, hold these names, and then there is nothing to refuse. The
    // test is skipped before the dialog is created.
    for (const std::wstring& name : {kPolishName, kGreekName})
      if (com::WideToAnsiExact(name)) GTEST_SKIP() << "the ANSI code page " << ::GetACP() << " holds the names";
    ConvertDialogTest::SetUp();
  }
  std::wstring Wide(const std::string& ansi) const { return com::AnsiToWide(ansi); }
  // The one box shown, in the program's caption, naming `names` as given.
  void ExpectOneBoxNaming(const std::vector<std::wstring>& names) {
    // Callers wrap this helper in ASSERT_NO_FATAL_FAILURE, so that they do not go on to index a
    // box that was never shown.
    ASSERT_EQ(1u, boxes_.boxes().size());
    const CaughtMessageBox& box = boxes_.boxes()[0];
    EXPECT_EQ(Wide(AfxGetAppName()), box.wide_caption);
    EXPECT_NE(std::wstring::npos, box.wide_text.find(L"ANSI-Codepage"));
    // The line break in front shows that the name starts a line of its own and is given in its
    // wide form.
    for (const std::wstring& name : names) EXPECT_NE(std::wstring::npos, box.wide_text.find(L"\n" + name));
  }
};

TEST_F(OutsideCodePageTest, DroppedFilesAreRefusedAndTold) {
  ScratchDir dir;
  const std::string ordinary = dir.File("Ausgabe.k4t");
  WriteBytes(ordinary, "x");
  const std::wstring polish = Wide(dir.path()) + L"\\" + kPolishName;
  const std::wstring greek = Wide(dir.path()) + L"\\" + kGreekName;
  // The files have to exist on disk, because the drop treats files and folders differently.
  MakeFile(polish);
  MakeFile(greek);
  const std::wstring greek_folder = Wide(dir.path()) + L"\\\u03A6\u03AC\u03BA\u03B5\u03BB\u03BF\u03C2";
  ASSERT_TRUE(::CreateDirectoryW(greek_folder.c_str(), nullptr));

  // One file: the singular text; several: one box naming each; a folder is
  // left out as every dropped folder is.
  dialog_.m_listFiles.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(WideDrop({polish})));
  ASSERT_NO_FATAL_FAILURE(ExpectOneBoxNaming({polish}));
  EXPECT_NE(std::wstring::npos, boxes_.boxes()[0].wide_text.find(L"Der Dateiname"));
  EXPECT_EQ(0, dialog_.m_listFiles.GetCount());

  dialog_.m_listFiles.SendMessage(WM_DROPFILES,
                                  reinterpret_cast<WPARAM>(WideDrop({greek, Wide(ordinary), greek_folder, polish})));
  ASSERT_EQ(2u, boxes_.boxes().size());
  const std::wstring& text = boxes_.boxes()[1].wide_text;
  EXPECT_NE(std::wstring::npos, text.find(L"Die Dateinamen"));
  // The refused names keep the order of the drop; the ordinary file between them is added and not
  // named.
  EXPECT_NE(std::wstring::npos, text.find(L"\n" + greek + L"\n" + polish));
  // The folder was dropped ahead of the Polish name, so if it were listed, a line break would
  // follow it.
  EXPECT_EQ(std::wstring::npos, text.find(greek_folder + L"\n"));
  EXPECT_THAT(Entries(dialog_.m_listFiles), ElementsAre(ordinary));
}

TEST_F(OutsideCodePageTest, AddRefusesTheNamesTheCodePageLacks) {
  const std::wstring folder = L"C:\\Quellen";
  // Joined from pieces with explicit NULs, because a literal with NULs inside would be cut at the
  // first one when it is turned into a string.
  dialog_.selection = folder + L'\0' + kGreekName + L'\0' + L"b.k4t" + L'\0' + L"a.k4t" + L'\0' + L'\0';
  Click(IDC_ADD);
  EXPECT_THAT(Entries(dialog_.m_listFiles), ElementsAre("C:\\Quellen\\a.k4t", "C:\\Quellen\\b.k4t"));
  ASSERT_NO_FATAL_FAILURE(ExpectOneBoxNaming({folder + L"\\" + kGreekName}));

  // A single file whose folder the code page lacks.
  dialog_.m_listFiles.ResetContent();
  dialog_.selection = L"C:\\\u0141\u00F3d\u017A\\eins.k4t" + std::wstring(2, L'\0');
  Click(IDC_ADD);
  EXPECT_EQ(0, dialog_.m_listFiles.GetCount());
  // The catcher keeps the box of the first step, so the new one is at index 1.
  ASSERT_EQ(2u, boxes_.boxes().size());
  EXPECT_NE(std::wstring::npos, boxes_.boxes()[1].wide_text.find(L"\nC:\\\u0141\u00F3d\u017A\\eins.k4t"));
}

TEST_F(OutsideCodePageTest, BrowseKeepsTheDestinationForAFolderTheCodePageLacks) {
  // An ordinary folder first, so that there is a destination to keep.
  dialog_.folder = L"C:\\ziel";
  Click(IDC_BROWSE);
  ASSERT_TRUE(boxes_.boxes().empty());
  dialog_.folder = L"C:\\\u0141\u00F3d\u017A";
  Click(IDC_BROWSE);
  // Both the member and the visible field must keep the old folder; otherwise the next data
  // exchange could bring the refused one back.
  EXPECT_EQ("C:\\ziel", dialog_.m_strDestination.str());
  EXPECT_EQ("C:\\ziel", DestinationField());
  ASSERT_NO_FATAL_FAILURE(ExpectOneBoxNaming({L"C:\\\u0141\u00F3d\u017A"}));
  EXPECT_NE(std::wstring::npos, boxes_.boxes()[0].wide_text.find(L"Ordner"));
}

TEST_F(ConvertDialogTest, IconIsSetAndDragged) {
  ASSERT_NE(nullptr, dialog_.m_hIcon);
  // One icon handle serves both sizes and the drag icon.
  EXPECT_EQ(reinterpret_cast<LRESULT>(dialog_.m_hIcon), dialog_.SendMessage(WM_GETICON, ICON_BIG));
  EXPECT_EQ(reinterpret_cast<LRESULT>(dialog_.m_hIcon), dialog_.SendMessage(WM_GETICON, ICON_SMALL));
  EXPECT_EQ(reinterpret_cast<LRESULT>(dialog_.m_hIcon), dialog_.SendMessage(WM_QUERYDRAGICON));
}

// Modal run: the focus starts on "&Beenden", and Enter ends the dialog.
class ModalProbe : public CConvertDialog {
 public:
  ModalProbe() : CConvertDialog(SystemServices()) {}

  HWND focus_at_start = nullptr;
  HWND quit_button = nullptr;

 protected:
  static constexpr UINT kProbe = WM_APP + 1;
  static constexpr UINT_PTR kGiveUpTimer = 1;

  BOOL OnInitDialog() override {
    // The base class sets up the dialog first, and its result is passed on unchanged because it
    // decides who sets the first focus.
    BOOL result = CConvertDialog::OnInitDialog();
    // Posted and not sent, so it arrives in the modal loop, after the initial focus has been set.
    PostMessage(kProbe);
    ::SetTimer(m_hWnd, kGiveUpTimer, 10000, nullptr);  // never hang the test
    return result;
  }
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == kProbe) {
      // Enter is posted to the focused control and so takes the way of a real key press through
      // the modal loop.
      focus_at_start = ::GetFocus();
      quit_button = GetDlgItem(IDOK).m_hWnd;
      ::PostMessageA(focus_at_start, WM_KEYDOWN, VK_RETURN, 0);
      ::PostMessageA(focus_at_start, WM_KEYUP, VK_RETURN, 0xC0000001);
      return TRUE;
    }
    if (message == WM_TIMER && wParam == kGiveUpTimer) {
      // -2 differs from IDOK and from the -1 of a failed DoModal, so a timeout shows up as a wrong
      // result instead of a hang.
      EndDialog(-2);
      return TRUE;
    }
    return CConvertDialog::OnWndMsg(message, wParam, lParam, pResult);
  }
};

TEST(ConvertDialogModal, FocusOnQuitAndEnterEndsTheDialog) {
  MessageBoxCatcher boxes;
  ModalProbe dialog;
  const INT_PTR result = dialog.DoModal();
  // Checked first, because two null handles would pass the comparison below if the probe never
  // ran.
  EXPECT_NE(nullptr, dialog.quit_button);
  EXPECT_EQ(dialog.quit_button, dialog.focus_at_start);
  EXPECT_EQ(IDOK, result);
}

}  // namespace
}  // namespace k4t::apptest
