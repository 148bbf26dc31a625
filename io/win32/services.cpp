#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "base/error_texts.h"
#include "io/win32/path_encoding.h"
#include "io/services.h"
#include "io/temp_file_registry.h"

namespace k4t {
namespace {

constexpr DWORD kPathBuffer = 2000;

// CP_ACP, or CP_UTF8 once the program asked for it (io/win32/path_encoding.h).
std::atomic<UINT> g_path_code_page{CP_ACP};

// Every file-system call goes through here: the core's 8-bit path (in the
// ANSI code page, or UTF-8) as the wide path of the W functions.
std::wstring NativePath(const std::string& path) {
  if (path.empty()) return {};
  const UINT code_page = g_path_code_page.load();
  const int n = ::MultiByteToWideChar(code_page, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  if (n > 0) ::MultiByteToWideChar(code_page, 0, path.data(), static_cast<int>(path.size()), &wide[0], n);
  return wide;
}

// A wide path the system made as the core's path; empty when the ANSI code
// page cannot hold it (no best-fit look-alikes).
std::string CorePath(const wchar_t* wide) {
  const UINT code_page = g_path_code_page.load();
  const bool ansi = code_page != CP_UTF8;
  BOOL used_default = FALSE;
  const DWORD flags = ansi ? WC_NO_BEST_FIT_CHARS : 0;
  const int n = ::WideCharToMultiByte(code_page, flags, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string path(static_cast<size_t>(n - 1), '\0');
  ::WideCharToMultiByte(code_page, flags, wide, -1, &path[0], n, nullptr, ansi ? &used_default : nullptr);
  return used_default ? std::string() : path;
}

// errno from the last Win32 error, for the callers' strerror texts.
void SetErrnoFromLastError() {
  switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_DIRECTORY:
    case ERROR_INVALID_DRIVE: case ERROR_BAD_NETPATH: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: errno = EACCES; break;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: errno = ENOSPC; break;
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: errno = EEXIST; break;
    default: errno = EIO; break;
  }
}

TempFileRegistry& LiveTempFiles() {
  static TempFileRegistry registry;
  return registry;
}

BOOL WINAPI RemoveTempFilesAndEnd(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  LiveTempFiles().RemoveAll([](int, const char* path) { ::DeleteFileW(NativePath(path).c_str()); });
  return FALSE;  // the default handler ends the process
}

bool IsSlash(char c) { return c == '\\' || c == '/'; }

// The folder part of `path` including its separator (or a drive's colon).
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool Identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE h = ::CreateFileW(NativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return false;
  }
  const BOOL ok = ::GetFileInformationByHandle(h, &info);
  ::CloseHandle(h);
  return ok != FALSE;
}

FileIdentity IdentityFrom(const BY_HANDLE_FILE_INFORMATION& info) {
  FileIdentity id;
  id.device = info.dwVolumeSerialNumber;
  id.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return id;
}

// Under Wine, a handle that came from the Unix side (a redirected standard
// input) tells its file's index but not its volume: 0 then stands for "any".
constexpr std::uint64_t kAnyVolume = 0;

// The identity of the disk file a stream reads; false for anything else.
bool IdentityOfInput(std::FILE* stream, FileIdentity& id) {
  if (!stream) return false;
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  if (h == INVALID_HANDLE_VALUE || ::GetFileType(h) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileInformationByHandle(h, &info)) {
    id = IdentityFrom(info);
    return true;
  }
  FILE_ID_INFO file_id;
  if (!::GetFileInformationByHandleEx(h, FileIdInfo, &file_id, sizeof file_id)) return false;
  std::uint64_t index = 0;
  std::memcpy(&index, file_id.FileId.Identifier, sizeof index);
  id.device = static_cast<std::uint32_t>(file_id.VolumeSerialNumber);
  id.file = index;
  return true;
}

// True if `path` reaches the file `input`.
bool NamesFile(const std::string& path, const FileIdentity* input) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!input || !Identify(path, info)) return false;
  const FileIdentity id = IdentityFrom(info);
  return id.file == input->file && (input->device == kAnyVolume || id.device == input->device);
}

// Something that is not a file on a disk (NUL, CON, a pipe) is written in place.
bool IsDevice(const std::string& path) {
  HANDLE h = ::CreateFileW(NativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const DWORD type = ::GetFileType(h);
  ::CloseHandle(h);
  return type != FILE_TYPE_DISK;
}

std::string ReasonText(int why) { return why ? std::string(std::strerror(why)) : std::string("I/O error"); }

int WriteErrorOf(const std::string& target);

// One output: a temporary file beside it, moved over it once complete, or a
// device written in place (`temp_` empty).
class Win32Output final : public OutputFile {
 public:
  Win32Output(std::string target, std::FILE* input) : target_(std::move(target)) {
    guarded_ = input && IdentityOfInput(input, input_);
  }
  ~Win32Output() override {
    if (file_) std::fclose(file_);
    if (!temp_.empty()) {
      ::DeleteFileW(NativePath(temp_).c_str());
      LiveTempFiles().Forget(temp_);
    }
  }

  Status Open() {
    if (guarded_ && NamesFile(target_, &input_)) return Status::Fail(texts::OutputIsInput(target_));
    errno = 0;
    if (IsDevice(target_)) {
      file_ = ::_wfopen(NativePath(target_).c_str(), L"wb");
      return file_ ? Status::Ok() : CannotCreate();
    }
    std::string folder = FolderOf(target_);
    if (folder.empty()) folder = ".";
    wchar_t name[MAX_PATH + 1] = {};
    // The file is made, empty, to reserve the name.
    if (::GetTempFileNameW(NativePath(folder).c_str(), L"k4t", 0, name) == 0) {
      SetErrnoFromLastError();
      return CannotCreate();
    }
    const std::string path = CorePath(name);
    if (path.empty()) {  // the folder cannot be named in the core's paths
      ::DeleteFileW(name);
      errno = EILSEQ;
      return CannotCreate();
    }
    LiveTempFiles().Track(path);
    temp_ = path;
    file_ = ::_wfopen(name, L"wb");
    if (!file_) return CannotCreate();
    // Whole chunks come in: a stdio buffer would only add a copy.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    return Status::Ok();
  }

  bool Write(const char* data, size_t length) override {
    errno = 0;
    ::SetLastError(ERROR_SUCCESS);
    if (std::fwrite(data, 1, length, file_) == length) return true;
    errno = WriteErrorOf(temp_.empty() ? target_ : temp_);
    return false;
  }

  Status Place() override {
    errno = 0;
    ::SetLastError(ERROR_SUCCESS);
    const bool flushed = std::fflush(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!flushed || !closed)
      return Status::Fail(texts::WriteError(target_, ReasonText(WriteErrorOf(temp_.empty() ? target_ : temp_))));
    if (temp_.empty()) return Status::Ok();
    if (guarded_ && NamesFile(target_, &input_)) return Status::Fail(texts::OutputIsInput(target_));
    // The new file goes in as the run made it: owned by this account, with
    // the security the folder gives a new file and attributes of its own.
    // ReplaceFileW would not do: it hands the new file the old one's ACL,
    // attributes and streams, and in a folder shared with other accounts
    // the old file (or a file made first under the output's name) may be
    // another account's, whose ACL lets it change what this run converts.
    const std::wstring from = NativePath(temp_);
    if (!::MoveFileExW(from.c_str(), NativePath(target_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      SetErrnoFromLastError();
      return Status::Fail(texts::WriteError(target_, std::strerror(errno)));
    }
    LiveTempFiles().Forget(temp_);
    temp_.clear();
    return Status::Ok();
  }

 private:
  Status CannotCreate() const { return Status::Fail(texts::CannotCreateOutput(target_, ReasonText(errno))); }

  std::string target_;
  bool guarded_ = false;
  FileIdentity input_;
  std::FILE* file_ = nullptr;
  std::string temp_;
};

// What `path` reaches (links followed): a disk file or folder, or anything
// else (a device, a pipe).
EntryKind KindReached(const std::string& path) {
  HANDLE h = ::CreateFileW(NativePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return EntryKind::kNone;
  }
  EntryKind kind = EntryKind::kOther;
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info))
    kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::kFolder : EntryKind::kFile;
  ::CloseHandle(h);
  return kind;
}

// A name's kind from its attributes: a reparse point (a symbolic link, a
// junction) is a link.
EntryKind KindOfAttributes(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return EntryKind::kLink;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::kFolder : EntryKind::kFile;
}

EntryKind KindOfPath(const std::string& path, bool follow_link) {
  const DWORD attributes = ::GetFileAttributesW(NativePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    SetErrnoFromLastError();
    return EntryKind::kNone;
  }
  if (!follow_link && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return EntryKind::kLink;
  return KindReached(path);
}

Status ListFolderEntries(const std::string& path, std::vector<FolderEntry>& entries) {
  // A link is not read through: a walk stays in its tree.
  if (const EntryKind kind = KindOfPath(path, false); kind != EntryKind::kFolder) {
    if (kind != EntryKind::kNone) errno = ENOTDIR;
    return Status::Fail(texts::CannotReadFolder(path, std::strerror(errno)));
  }
  std::string pattern = path;
  if (!pattern.empty() && !IsSlash(pattern.back()) && pattern.back() != ':') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(NativePath(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    if (::GetLastError() == ERROR_FILE_NOT_FOUND) return Status::Ok();  // an empty folder (a drive's root)
    SetErrnoFromLastError();
    return Status::Fail(texts::CannotReadFolder(path, std::strerror(errno)));
  }
  do {
    if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0) continue;
    FolderEntry entry;
    entry.name = CorePath(found.cFileName);
    if (entry.name.empty()) continue;  // a name the paths cannot hold cannot be opened either
    entry.kind = KindOfAttributes(found.dwFileAttributes);
    entries.push_back(std::move(entry));
  } while (::FindNextFileW(search, &found));
  const DWORD why = ::GetLastError();
  ::FindClose(search);
  if (why != ERROR_NO_MORE_FILES) {
    ::SetLastError(why);
    SetErrnoFromLastError();
    return Status::Fail(texts::CannotReadFolder(path, std::strerror(errno)));
  }
  return Status::Ok();
}

Status MakeFolderLevels(const std::string& base, const std::string& relative) {
  std::string made = base;
  if (!made.empty() && !IsSlash(made.back()) && made.back() != ':') made += '\\';
  for (size_t start = 0; start < relative.size();) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string::npos) end = relative.size();
    const std::string name = relative.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    made += name;
    if (!::CreateDirectoryW(NativePath(made).c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
      SetErrnoFromLastError();
      return Status::Fail(texts::CannotCreateFolder(made, std::strerror(errno)));
    }
    const DWORD attributes = ::GetFileAttributesW(NativePath(made).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      return Status::Fail(texts::CannotCreateFolder(made, texts::kFolderIsLink));
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return Status::Fail(texts::CannotCreateFolder(made, std::strerror(ENOTDIR)));
    made += '\\';
  }
  return Status::Ok();
}

// One object for all three services: they share the path encoding and the
// table of temporary files.
class Win32Services final : public FileSystem, public PathRules, public Console {
 public:
  // ---- FileSystem
  std::FILE* OpenFile(const std::string& path, const char* mode) override {
    return ::_wfopen(NativePath(path).c_str(), NativePath(mode).c_str());
  }

  Status CreateOutput(const std::string& target, const OutputSource& input,
                      std::unique_ptr<OutputFile>& output) override;

  bool NamesStream(const std::string& path, std::FILE* stream) override {
    FileIdentity id;
    return IdentityOfInput(stream, id) && NamesFile(path, &id);
  }

  bool RemoveFile(const std::string& path) override {
    const bool removed = ::DeleteFileW(NativePath(path).c_str()) != FALSE;
    LiveTempFiles().Forget(path);
    return removed;
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    FileIdentity ia, ib;
    return IdentityOf(a, ia) && IdentityOf(b, ib) && ia == ib;
  }

  bool IdentityOf(const std::string& path, FileIdentity& id) override {
    BY_HANDLE_FILE_INFORMATION info;
    if (!Identify(path, info)) return false;
    id = IdentityFrom(info);
    return true;
  }

  // Outputs are moved into place by path: the folder is not held.
  void HoldOutputFolder(const std::string&) override {}
  void ReleaseOutputFolder(const std::string&) override {}

  void ClearLastError() override {
    errno = 0;
    ::SetLastError(ERROR_SUCCESS);
  }
  int WriteErrorNumber(const std::string& target) override { return WriteErrorOf(target); }

  std::string CreateUniqueFile(const std::string& directory, const std::string& prefix) override {
    // GetTempFileNameW never writes more than MAX_PATH; the larger buffer is
    // what the callers have always passed.
    wchar_t buffer[kPathBuffer] = {};
    if (::GetTempFileNameW(NativePath(directory).c_str(), NativePath(prefix).c_str(), 0, buffer) == 0) return {};
    const std::string path = CorePath(buffer);
    if (path.empty()) ::DeleteFileW(buffer);  // made, but not to be named: no file is left
    // Tracked at once: the console's handler (on a thread of its own)
    // removes it from here on.
    else LiveTempFiles().Track(path);
    return path;
  }
  void TrackTempFile(const std::string& path) override { LiveTempFiles().Track(path); }
  void ForgetTempFile(const std::string& path) override { LiveTempFiles().Forget(path); }

  EntryKind KindOf(const std::string& path, bool follow_link) override { return KindOfPath(path, follow_link); }
  Status ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
    return ListFolderEntries(path, entries);
  }
  Status MakeFolders(const std::string& base, const std::string& relative) override {
    return MakeFolderLevels(base, relative);
  }

  // ---- PathRules
  char Separator() override { return '\\'; }
  bool IsSeparator(char c) override { return IsSlash(c); }
  std::string FileNameOf(const std::string& path) override {
    const size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
  }
  std::string FoldedPath(const std::string& path) override {
    std::wstring wide = NativePath(path);
    for (wchar_t& c : wide) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
    return Utf8Text(wide);  // a key, never opened: any character will do
  }
  // A temporary folder the core's paths cannot name counts as none.
  std::string TempDirectory() override {
    wchar_t buffer[kPathBuffer] = {};
    const DWORD length = ::GetTempPathW(kPathBuffer, buffer);
    if (length == 0 || length >= kPathBuffer) return {};
    return CorePath(buffer);
  }

  // ---- Console
  void SetBinaryMode(std::FILE* stream) override { ::_setmode(::_fileno(stream), _O_BINARY); }
  bool IsTerminal(std::FILE* stream) override { return ::_isatty(::_fileno(stream)) != 0; }
  void PrepareCommandLineProcess() override { ::SetConsoleCtrlHandler(RemoveTempFilesAndEnd, TRUE); }
};

// The errno value for a write to `target` that just failed, also where the
// C library leaves none (a full disk under Wine).
int WriteErrorOf(const std::string& target) {
  const int c_library = errno;
  const DWORD system = ::GetLastError();
  if (system == ERROR_DISK_FULL || system == ERROR_HANDLE_DISK_FULL) return ENOSPC;
  // A pipe whose reader has gone: the C library says EINVAL.
  if (system == ERROR_NO_DATA || system == ERROR_BROKEN_PIPE) return EPIPE;
  // The C library's reason can be vague (Wine gives EINVAL for a full
  // disk): a volume without room is the reason then.
  std::string folder = FolderOf(target);
  if (folder.empty()) folder = ".\\";
  ULARGE_INTEGER free_bytes;
  if (::GetDiskFreeSpaceExW(NativePath(folder).c_str(), &free_bytes, nullptr, nullptr) &&
      free_bytes.QuadPart < 64 * 1024)
    return ENOSPC;
  if (c_library != 0) return c_library;
  if (system == ERROR_SUCCESS) return EIO;
  ::SetLastError(system);
  SetErrnoFromLastError();
  return errno;
}

Status Win32Services::CreateOutput(const std::string& target, const OutputSource& input,
                                   std::unique_ptr<OutputFile>& output) {
  auto file = std::make_unique<Win32Output>(target, input.stream);
  if (Status opened = file->Open(); !opened) return opened;
  output = std::move(file);
  return Status::Ok();
}

}  // namespace

void UseUtf8Paths() { g_path_code_page.store(CP_UTF8); }

std::string Utf8Text(const std::wstring& wide) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
  return text;
}

Services SystemServices() {
  static Win32Services services;
  return {services, services, services};
}

}  // namespace k4t
