#include "cli/explanation.h"

#include <algorithm>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include "cli/color_choice.h"
#include "cli/cli_texts.h"
#include "cli/console_output.h"
#include "cli/quoting.h"
#include "diagnostics/file_checker.h"
#include "diagnostics/report_format.h"

namespace k4t::cli {

namespace {

// Whether `a` and `b` write to the same file, pipe or terminal.
bool SameDestination(std::FILE* a, std::FILE* b, Console& console) {
  if (a == b) return true;
#ifdef _WIN32
  if (console.IsTerminal(a) && console.IsTerminal(b)) return true;
  const HANDLE ha = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(a)));
  const HANDLE hb = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(b)));
  if (ha == INVALID_HANDLE_VALUE || hb == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (::GetFileInformationByHandle(ha, &ia) && ::GetFileInformationByHandle(hb, &ib))
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
  // Where the file's identity is not told (Wine's redirections): one file
  // opened once and shared stands at one position; two pipes may be one.
  const DWORD type = ::GetFileType(ha);
  if (type != ::GetFileType(hb)) return false;
  if (type == FILE_TYPE_PIPE) return true;
  LARGE_INTEGER zero{}, pa{}, pb{};
  return type == FILE_TYPE_DISK && ::SetFilePointerEx(ha, zero, &pa, FILE_CURRENT) &&
         ::SetFilePointerEx(hb, zero, &pb, FILE_CURRENT) && pa.QuadPart > 0 && pa.QuadPart == pb.QuadPart;
#else
  (void)console;
  struct stat sa, sb;
  if (::fstat(::fileno(a), &sa) != 0 || ::fstat(::fileno(b), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

}  // namespace

void PrintExplanation(const CommandLine& line, Console& console, const std::string& path,
                      const std::vector<Diagnostic>& diagnostics) {
  PrintText(stderr, FormatText(QuotedForShell(path), diagnostics, UseColor(line, stderr, console)));
}

void EndLineBeforeStandardError(std::FILE* stream, Console& console) {
  Flush(stream);
  if (SameDestination(stream, stderr, console)) PrintText(stderr, "\n");
}

void PrintExplanation(const CommandLine& line, const Services& services, const std::string& path, TagKind mode,
                      bool file_type_test) {
  if (path == "-") {
    Print(stderr, "k4t: %s\n", cli_texts::kExplainNeedsFile);
    return;
  }
  FileChecker checker(services.files);
  const std::vector<Diagnostic> diagnostics =
      file_type_test ? checker.Check(path, mode).diagnostics : checker.Explain(path, mode);
  PrintExplanation(line, services.console, path, diagnostics);
}

void PrintExplanation(const CommandLine& line, const Services& services, const std::string& path, TagKind mode,
                      const RunExplanation& heard, const std::string& why) {
  if (!heard.heard()) return PrintExplanation(line, services, path, mode);
  // Standard input is named as check names it.
  PrintExplanation(line, services.console, path == "-" ? cli_texts::kStdinName : path, heard.Diagnostics(why));
}

}  // namespace k4t::cli
