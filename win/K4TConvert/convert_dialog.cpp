/*
 * Drives the main window, where files are gathered, a destination is chosen and the batch is
 * started. Files picked in the file dialog and files dropped on the list both go through AddFiles
 * into the list box, which itself holds the list. The destination and the check box live in
 * members that data exchange copies to and from the controls. OnConvert hands the dialog to
 * RunBatchConversion, which calls back through the small overrides at the end.
 */
#include "win/K4TConvert/convert_dialog.h"

#include <cderr.h>

#include "win/K4TConvert/batch_run.h"
#include "win/K4TConvert/dialog_paths.h"
#include "win/K4TConvert/file_selection.h"
#include "win/framework/dropped_files.h"
#include "win/framework/folder_browser.h"
#include "win/framework/message_box.h"
#include "win/framework/win_app.h"

namespace {

constexpr char kFolderBrowserTitle[] = "Arbeitsverzeichnis";
// The special letters are single ANSI bytes. A hex escape runs on for as long as hex digits
// follow, so the first ends at the colon and the second at the "g"; a letter from a to f there
// would be swallowed.
constexpr char kSelectionTooLarge[] =
    "Die Auswahl ist zu gro\xDF: bitte weniger Dateien auf einmal hinzuf\xFCgen.";

}  // namespace

BEGIN_MESSAGE_MAP(CConvertDialog, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_CONVERT, OnConvert)
ON_BN_CLICKED(IDC_CLEAR_LIST, OnClearList)
ON_WM_DROPFILES()
END_MESSAGE_MAP()

CConvertDialog::CConvertDialog(const k4t::Services& services, CWnd* pParent)
    : CDialog(IDD, pParent), m_hIcon(nullptr), m_services(services) {
  CWinApp* app = AfxGetApp();
  m_hIcon = app ? app->LoadIcon(IDR_MAINFRAME) : ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

CConvertDialog::~CConvertDialog() = default;

// One routine serves both directions: UpdateData(TRUE) copies from the controls to the members,
// UpdateData(FALSE) the other way. A control missing here would be left out of both.
void CConvertDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FAILED_LIST, m_listFailed);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_FILE_LIST, m_listFiles);
  DDX_Text(pDX, IDC_DESTINATION, m_strDestination);
  DDX_Check(pDX, IDC_NUMBERED_TAGS, m_bNumberedTags);
}

BOOL CConvertDialog::OnInitDialog() {
  // The base call comes first because the data exchange binds m_listFiles to its control, and the
  // window handle of that list is needed below.
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // The file list accepts files dropped from the shell; they are added.
  AfxForwardDroppedFilesToParent(m_listFiles.m_hWnd);
  return TRUE;  // the focus goes to the first tab stop, "&Beenden"
}

// DoModal gives the same kind of answer for a cancelled dialog and a failed one. The extended
// error, fetched right after it, tells them apart: it is 0 after a plain cancel.
INT_PTR CConvertDialog::RunFileDialog(CFileDialog& dialog, DWORD& extended_error) {
  INT_PTR result = dialog.DoModal();
  extended_error = dialog.GetExtendedError();
  return result;
}

std::wstring CConvertDialog::RunFolderBrowser() { return AfxBrowseForFolder(m_hWnd, kFolderBrowserTitle); }

void CConvertDialog::OnAdd() {
  CFileDialog dialog(TRUE, nullptr, nullptr,
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT | OFN_ENABLESIZING, nullptr, this);
  // A multiple selection comes back in this one buffer, so its size limits how much can be picked
  // at once. The zero fill makes the dialog start with no file name, and the buffer has to live
  // until the selection has been split.
  std::vector<wchar_t> buffer(kSelectionBufferSize, L'\0');
  dialog.m_ofn.lpstrFile = buffer.data();
  dialog.m_ofn.nMaxFile = kSelectionBufferSize;
  DWORD error = 0;
  if (RunFileDialog(dialog, error) != IDOK) {
    // Cancelling adds nothing; a selection too large for the buffer is told.
    if (error == FNERR_BUFFERTOOSMALL) AfxMessageBox(kSelectionTooLarge, MB_OK);
    return;
  }
  AddFiles(k4t::SplitFileSelection(buffer.data(), buffer.size()));
}

// A path that DialogPath cannot convert does not stop the others: it is collected, and a single
// message names all refused paths at the end. Paths are not compared with the list, so adding a
// file twice gives two entries.
void CConvertDialog::AddFiles(const std::vector<std::wstring>& paths) {
  std::vector<std::wstring> refused;
  for (const std::wstring& path : paths) {
    if (std::optional<CString> ansi = k4t::DialogPath(path))
      m_listFiles.AddString(*ansi);
    else
      refused.push_back(path);
  }
  if (!refused.empty()) AfxMessageBox(k4t::RefusedFilesMessage(refused).c_str(), MB_OK);
}

void CConvertDialog::OnDelete() {
  int selected = m_listFiles.GetCurSel();
  // With nothing selected the index is LB_ERR (-1), which the cast would turn into 4294967295;
  // hence the test before it.
  if (selected >= 0) m_listFiles.DeleteString(static_cast<UINT>(selected));
}

void CConvertDialog::OnClearList() { m_listFiles.ResetContent(); }

void CConvertDialog::OnBrowse() {
  const std::wstring path = RunFolderBrowser();
  // Stored as chosen; a network folder "\\server\share" keeps its form.  A
  // folder the ANSI code page cannot hold keeps the old destination.
  if (!path.empty()) {
    if (std::optional<CString> ansi = k4t::DialogPath(path))
      m_strDestination = *ansi;
    else
      AfxMessageBox(k4t::RefusedFolderMessage(path).c_str(), MB_OK);
  }
  // Only the destination field is refreshed: the check box keeps its state.
  GetDlgItem(IDC_DESTINATION).SetWindowText(m_strDestination);
}

void CConvertDialog::OnConvert() { k4t::RunBatchConversion(*this, m_services); }

void CConvertDialog::OnDropFiles(HDROP hDrop) {
  // Folders are left out; the files are added.
  std::vector<std::wstring> files;
  for (const std::wstring& path : AfxTakeDroppedFiles(hDrop)) {
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included. Without the first
    // test a path whose attributes cannot be read would be dropped as a folder; as it stands, it
    // is added.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    files.push_back(path);
  }
  AddFiles(files);
}

// Only the minimized window is painted here, with the icon drawn by hand; otherwise the default
// handling does the work.
void CConvertDialog::OnPaint() {
  if (!IsIconic()) {
    Default();
    return;
  }
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT rect;
  GetClientRect(&rect);
  // Centres the icon, rounding an odd remainder up: for an icon 32 wide, a client width of 36
  // gives (4 + 1) / 2 = 2 and one of 37 gives (5 + 1) / 2 = 3.
  int x = (rect.right - rect.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  int y = (rect.bottom - rect.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(dc, x, y, m_hIcon);
  ::EndPaint(m_hWnd, &paint);
}

HCURSOR CConvertDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CConvertDialog::ReadControls() { UpdateData(TRUE); }
void CConvertDialog::WriteControls() { UpdateData(FALSE); }
int CConvertDialog::FileCount() { return m_listFiles.GetCount(); }

CString CConvertDialog::FileAt(int index) {
  CString text;
  m_listFiles.GetText(index, text);
  return text;
}

// This is the member as ReadControls or OnBrowse last set it, not the text now in the field.
CString CConvertDialog::Destination() { return m_strDestination; }
BOOL CConvertDialog::NumberedTags() { return m_bNumberedTags; }

// Above 32767 the cast to short gives a negative number with the same 16 bits, 40000 becoming
// -25536.
void CConvertDialog::SetProgressRange(int upper) {
  // The 16-bit range where it suffices, the 32-bit one beyond it.
  if (upper <= 0xFFFF)
    m_progress.SetRange(0, static_cast<short>(upper));
  else
    m_progress.SetRange32(0, upper);
}

void CConvertDialog::SetProgressPos(int pos) { m_progress.SetPos(pos); }
void CConvertDialog::AddFailed(const CString& line) { m_listFailed.AddString(line); }
void CConvertDialog::EnableQuit(BOOL enable) { GetDlgItem(IDOK).EnableWindow(enable); }
void CConvertDialog::ShowMessage(const CString& text) { AfxMessageBox(text, MB_OK); }
