/*
 * Runs a batch conversion from the dialog: the listed files are converted in turn, and one that
 * fails adds an entry to the failed list while the loop goes on. A flag read once from the dialog
 * picks the path for the whole batch, either the process-wide numbered translator or a COM
 * component created anew for each file. Paths travel as ANSI strings and become BSTRs only for the
 * component, whose creation needs COM already initialised on the calling thread.
 */
#include "convert/app/batch_run.h"

#include <objbase.h>
#include <oleauto.h>

#include "K4Tprep.h"
#include "convert/app/batch_messages.h"
#include "convert/numbered_run.h"
#include "convert/numbered_translator.h"
#include "platform/com/bstr_text.h"
#include "platform/services.h"

namespace k4t {
namespace {

constexpr DWORD kAnyContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;  // 7

CString Formatted(const char* format, const std::string& a) {
  CString text;
  text.Format(format, a.c_str());
  return text;
}

CString Formatted(const char* format, const std::string& a, const std::string& b) {
  CString text;
  text.Format(format, a.c_str(), b.c_str());
  return text;
}

void ReportFailure(BatchRunDialog& dialog, const CString& message, const std::string& source) {
  dialog.ShowMessage(message);
  dialog.AddFailed(CString(source));
}

void ConvertNumbered(BatchRunDialog& dialog, const std::string& source, const std::string& output) {
  NumberedFileRun run = RunNumberedFile(ProcessNumberedTranslator(), source, output);
  // The process-wide translator's print, seen when standard output is redirected.
  if (!run.error.empty()) PrintNumberedError(stdout, run.error);
  if (run.status) return;
  if (run.parse_failed())
    ReportFailure(dialog, Formatted(messages::kParseError, source), source);
  else
    ReportFailure(dialog, Formatted(messages::kFileFailed, source, run.status.message), source);
}

void ConvertWithComponent(BatchRunDialog& dialog, const std::string& source, const std::string& output) {
  BSTR file = com::AnsiToBstr(source);
  BSTR temp_file = com::AnsiToBstr(output);
  VARIANT_BOOL result = VARIANT_TRUE;

  IPreParser* parser = nullptr;
  CLSID clsid;
  HRESULT hr = ::CLSIDFromProgID(L"K4Tprep.Parser", &clsid);
  if (SUCCEEDED(hr))
    hr = ::CoCreateInstance(clsid, nullptr, kAnyContext, IID_IPreParser, reinterpret_cast<void**>(&parser));

  if (FAILED(hr) || parser == nullptr || file == nullptr || temp_file == nullptr) {
    ReportFailure(dialog, Formatted(messages::kComponentMissing, source), source);
  } else {
    // The HRESULTs of the calls are not inspected: the VARIANT_BOOL results
    // and the error text decide.
    parser->IsFileType(file, &result);
    if (result != VARIANT_TRUE) {
      ReportFailure(dialog, Formatted(messages::kNotK4TFile, source), source);
    } else {
      // temp_file goes in as the wanted output path and may come back as another string, so the
      // BSTR freed at the end is whichever one it then holds.
      parser->Parse(file, &temp_file, &result);  // replaces temp_file
      if (result == VARIANT_FALSE) {
        BSTR message = nullptr;
        parser->GetErrorMessage(&message);
        // Here the failed list gets the component's own error text instead of the source path, and
        // no message is shown.
        dialog.AddFailed(CString(com::BstrToAnsi(message)));
        ::SysFreeString(message);
      }
    }
  }
  // All outcomes meet here, so the interface and both strings are given back even when a step
  // above failed.
  if (parser != nullptr) parser->Release();
  ::SysFreeString(file);
  ::SysFreeString(temp_file);
}

}  // namespace

std::string FileNameOf(const std::string& source_path) {
  // Only a backslash separates: C:\in\a.txt gives a.txt, and a path without one is returned whole.
  std::string::size_type slash = source_path.rfind('\\');
  return slash == std::string::npos ? source_path : source_path.substr(slash + 1);
}

std::string OutputPathFor(const std::string& destination, const std::string& source_path) {
  return destination + "\\" + FileNameOf(source_path);
}

void RunBatchConversion(BatchRunDialog& dialog) {
  dialog.ReadControls();
  if (dialog.FileCount() < 1) {
    dialog.ShowMessage(messages::kNoFiles);
    return;
  }
  const std::string destination = dialog.Destination().str();
  if (destination.empty()) {
    dialog.ShowMessage(messages::kNoDestination);
    return;
  }
  const bool numbered = dialog.NumberedTags() != FALSE;

  // Quit stays disabled until the loop is over; the checks above return before this point and so
  // leave it as it was.
  dialog.EnableQuit(FALSE);
  dialog.SetProgressRange(dialog.FileCount());
  // A full-width index: lists beyond 65535 entries are converted completely.
  for (int i = 0; i < dialog.FileCount(); ++i) {
    dialog.SetProgressPos(i + 1);
    const std::string source = dialog.FileAt(i).str();
    // With the destination C:\in, the source C:\in\a.txt maps to itself. The text comparison below
    // catches that, and SameFile is asked only when the two spellings differ.
    const std::string output = OutputPathFor(destination, source);

    // Opening the output for writing would empty the source before it is read.
    if (source == output || SystemServices().SameFile(source, output)) {
      ReportFailure(dialog, Formatted(messages::kOutputIsSource, source), source);
    } else if (numbered) {
      ConvertNumbered(dialog, source, output);
    } else {
      ConvertWithComponent(dialog, source, output);
    }
    dialog.WriteControls();
  }
  dialog.EnableQuit(TRUE);
}

}  // namespace k4t
