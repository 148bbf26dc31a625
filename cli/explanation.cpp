/*
 * Turns what was heard during a conversion into diagnostics and prints them on standard error. The
 * constructor picks one of two listeners by read_again, observer() hands it to the run, and
 * Diagnostics() is asked once the run has ended. A watch only decides whether the file is worth a
 * second parse by FileChecker, while a full explanation already holds the answer.
 * EndLineBeforeStandardError() compares where two streams lead, so that messages do not run on
 * from unfinished text.
 */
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
#include "cli/console_output.h"
#include "cli/quoting.h"
#include "diagnostics/file_checker.h"
#include "diagnostics/report_format.h"
#include "lr/translation.h"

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
  // Position 0 proves nothing, as two files just opened both stand there. Two handles at 120 count
  // as one file; one at 120 and one at 80 do not.
  return type == FILE_TYPE_DISK && ::SetFilePointerEx(ha, zero, &pa, FILE_CURRENT) &&
         ::SetFilePointerEx(hb, zero, &pb, FILE_CURRENT) && pa.QuadPart > 0 && pa.QuadPart == pb.QuadPart;
#else
  (void)console;
  struct stat sa, sb;
  // An inode number is unique only within its device, so both must agree. A stream whose fstat
  // fails counts as separate, and gets no line end.
  if (::fstat(::fileno(a), &sa) != 0 || ::fstat(::fileno(b), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

}  // namespace

bool ShowsDiagnostics(const CommandLine& line) { return !line.Has("--quiet"); }

bool CanReadAgain(FileSystem& files, const std::string& path) {
  return path != "-" && files.KindOf(path, true) == EntryKind::kFile;
}

ConversionExplanation::ConversionExplanation(const LegacyTranslator& translator, Asker asker, bool read_again)
    : asker_(asker) {
  // Exactly one of the two listeners is set, which observer() and Diagnostics() rely on: each
  // tests one and then dereferences the other untested.
  if (read_again) watch_.emplace(translator);
  else heard_.emplace(translator, asker);
}

ConversionExplanation::ConversionExplanation(const NumberedTranslator& translator, Asker asker, bool read_again)
    : asker_(asker) {
  if (read_again) watch_.emplace(translator);
  else heard_.emplace(translator, asker);
}

// The watch lives inside this object, so the object must stay in place for as long as the run uses
// the pointer.
TokenObserver* ConversionExplanation::observer() {
  return watch_ ? static_cast<TokenObserver*>(&*watch_) : heard_->observer();
}

std::vector<Diagnostic> ConversionExplanation::Diagnostics(FileSystem& files, const std::string& path,
                                                           TagKind mode) const {
  if (heard_) {
    if (!heard_->heard() || heard_->result() == kInputError) return {};
    return heard_->Diagnostics({});
  }
  if (!watch_->heard() || watch_->result() == kInputError || !watch_->noteworthy()) return {};
  // Read again only while the name still stands for a regular file: what
  // took its place since (a FIFO) might never end a read.
  if (!CanReadAgain(files, path)) return {};
  return FileChecker(files, asker_).Explain(path, mode);
}

void PrintDiagnostics(const CommandLine& line, Console& console, const std::string& path,
                      const std::vector<Diagnostic>& diagnostics) {
  if (diagnostics.empty()) return;
  PrintText(stderr, FormatText(QuotedForShell(path), diagnostics, UseColor(line, stderr, console)));
}

void EndLineBeforeStandardError(std::FILE* stream, Console& console) {
  // Flushed first, so that text still held in the stream's buffer comes out before the line end.
  Flush(stream);
  if (SameDestination(stream, stderr, console)) PrintText(stderr, "\n");
}

}  // namespace k4t::cli
