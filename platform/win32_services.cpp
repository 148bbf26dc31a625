/*
 * Finds the temporary folder, creates uniquely named files and compares files by identity through
 * Win32 calls. Failures come back as an empty string or false.
 */
#include <windows.h>

#include "platform/services.h"

namespace k4t {
namespace {

constexpr DWORD kPathBuffer = 2000;

class Win32Services final : public PlatformServices {
 public:
  std::string TempDirectory() override {
    char buffer[kPathBuffer] = {};
    const DWORD length = ::GetTempPathA(kPathBuffer, buffer);
    // With too small a buffer the result is the size needed, not a length written, so 2000 or more
    // means no path.
    if (length == 0 || length >= kPathBuffer) return {};
    return std::string(buffer, length);
  }

  std::string CreateUniqueFile(const std::string& directory, const std::string& prefix) override {
    // GetTempFileNameA never writes more than MAX_PATH; the larger buffer is
    // what the callers have always passed.
    char buffer[kPathBuffer] = {};
    // The 0 makes the system pick a free number and create the file; another value would only
    // build a name.
    if (::GetTempFileNameA(directory.c_str(), prefix.c_str(), 0, buffer) == 0) return {};
    return std::string(buffer);
  }

  bool SameFile(const std::string& a, const std::string& b) override {
    BY_HANDLE_FILE_INFORMATION ia, ib;
    if (!Identify(a, ia) || !Identify(b, ib)) return false;
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
           ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
  }

 private:
  static bool Identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 asks for attributes only, and the backup flag lets folders be opened too.
    HANDLE h = ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const BOOL ok = ::GetFileInformationByHandle(h, &info);
    ::CloseHandle(h);
    return ok != FALSE;
  }
};

}  // namespace

PlatformServices& SystemServices() {
  static Win32Services services;
  return services;
}

}  // namespace k4t
