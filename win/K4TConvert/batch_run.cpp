/*
 * Runs a batch over the dialog's file list: it makes sure there are files and a destination, picks
 * one translator for the whole run, then converts the entries in list order. All input and all
 * reporting pass through BatchRunDialog, so the run touches no window itself. ReadControls has to
 * come first because the destination and the check box are read from stored state. A file that is
 * not converted is reported, and the loop goes on with the next one.
 */
#include "win/K4TConvert/batch_run.h"

#include "win/K4TConvert/component_translator.h"
#include "batch/batch_texts.h"
#include "batch/conversion_step.h"
#include "batch/in_process_numbered.h"
#include "numbered/numbered_translator.h"

namespace k4t {
namespace {

// The list as it stands now: the run's checks take every input into account.
std::vector<std::string> FilesOf(BatchRunDialog& dialog) {
  std::vector<std::string> files;
  for (int i = 0; i < dialog.FileCount(); ++i) files.push_back(dialog.FileAt(i).str());
  return files;
}

// A converted file is passed over in silence. Any other outcome adds an entry to the not-converted
// list, and a message appears only when the report carries text for one.
void Show(BatchRunDialog& dialog, const batch::FileResult& result, const std::string& source) {
  if (result.outcome == batch::Outcome::kConverted) return;
  const batch::FileReport report = batch::Describe(result, source, batch::Voice::kDialog);
  if (!report.message.empty()) dialog.ShowMessage(CString(report.message));
  dialog.AddFailed(CString(report.list_entry));
}

}  // namespace

std::string FileNameOf(const std::string& source_path, PathRules& paths) { return paths.FileNameOf(source_path); }

std::string OutputPathFor(const std::string& destination, const std::string& source_path, PathRules& paths) {
  return batch::OutputPathFor(destination, source_path, paths);
}

void RunBatchConversion(BatchRunDialog& dialog, const Services& services) {
  dialog.ReadControls();
  if (dialog.FileCount() < 1) {
    dialog.ShowMessage(batch::kNoFiles);
    return;
  }
  const std::string destination = dialog.Destination().str();
  if (destination.empty()) {
    dialog.ShowMessage(batch::kNoDestination);
    return;
  }
  const bool numbered = dialog.NumberedTags() != FALSE;
  ComponentTranslator component;
  batch::InProcessNumbered numbered_tags(ProcessNumberedTranslator(), services.files, stdout);
  // The two translators are distinct classes, so the conditional needs the cast to find a common
  // type. Both are locals that outlive the loop, which keeps the reference valid.
  batch::Translator& translator = numbered ? static_cast<batch::Translator&>(numbered_tags) : component;
  const batch::RunInputs inputs(FilesOf(dialog), services.files, services.paths);

  // Both early returns lie above this line, so they leave the button enabled; from here on control
  // has to reach the enabling call at the end.
  dialog.EnableQuit(FALSE);
  dialog.SetProgressRange(dialog.FileCount());
  // A full-width index: lists beyond 65535 entries are converted completely.
  for (int i = 0; i < dialog.FileCount(); ++i) {
    // With three files the range is 0 to 3 and the positions are 1, 2, 3, so the bar is already
    // full while the last file is being converted.
    dialog.SetProgressPos(i + 1);
    const std::string source = dialog.FileAt(i).str();
    Show(dialog, batch::ConvertFile(translator, inputs, source, OutputPathFor(destination, source, services.paths)),
         source);
    dialog.WriteControls();
  }
  dialog.EnableQuit(TRUE);
}

}  // namespace k4t
