/*
 * Turns a file's outcome into the message for the user and the line for the not-converted list.
 * Describe looks the outcome up in a constant table, takes the format and entry kind of the voice
 * asked for, and has Fill put the source path and the detail into the format. An outcome without a
 * row would leave both texts empty.
 */
#include "batch/batch_texts.h"

namespace k4t::batch {
namespace {

enum class Entry { kNone, kSource, kDetail };

// Per outcome: the message (null for none) in either voice, with %1 the
// source path and %2 the result's detail, and the not-converted entry.  The
// console's list holds paths only (it feeds xargs); its reasons are the
// messages.
struct Row {
  Outcome outcome;
  const char* dialog;
  const char* console;
  Entry entry;
  // A row that gives four values lists the source on the console. So a failed pre-parse lists its
  // detail in the dialog but its path on the console, and kConverted must say kNone twice.
  Entry console_entry = Entry::kSource;
};

constexpr Row kTable[] = {
    {Outcome::kConverted, nullptr, nullptr, Entry::kNone, Entry::kNone},
    {Outcome::kNotK4TFile, "%1 is not a K4T File.", "%1 is not a K4T File.", Entry::kSource},
    {Outcome::kParseError, "parse error in %1.", "parse error in %1.", Entry::kSource},
    {Outcome::kPreParseFailed, nullptr, "%2", Entry::kDetail},
    {Outcome::kComponentMissing,
     "K4Tprep ist nicht registriert oder kann nicht erzeugt werden: %1 wurde nicht konvertiert.",
     "K4Tprep cannot be created: %1 not converted", Entry::kSource},
    {Outcome::kOutputIsInput, "%1 wurde nicht konvertiert: die Ausgabedatei w\xE4re die Quelldatei selbst.",
     "refused: the output %2 is an input file", Entry::kSource},
    {Outcome::kFileFailed, "%1 wurde nicht konvertiert: %2", "%2", Entry::kSource},
    {Outcome::kOutOfMemory, "%1 wurde nicht konvertiert: nicht genug Arbeitsspeicher.", "out of memory in %1",
     Entry::kSource},
};

std::string Fill(const char* format, const std::string& source, const std::string& detail) {
  std::string text;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
      // Steps onto the digit, which the loop then passes. Inserted text is not scanned again, so a
      // path that holds "%2" stays as it is.
      text += *++p == '1' ? source : detail;
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace

FileReport Describe(const FileResult& result, const std::string& source, Voice voice) {
  FileReport report;
  for (const Row& row : kTable) {
    if (row.outcome != result.outcome) continue;
    const char* format = voice == Voice::kDialog ? row.dialog : row.console;
    if (format) report.message = Fill(format, source, result.detail);
    const Entry entry = voice == Voice::kDialog ? row.entry : row.console_entry;
    if (entry == Entry::kSource) report.list_entry = source;
    if (entry == Entry::kDetail) report.list_entry = result.detail;
  }
  return report;
}

}  // namespace k4t::batch
