// The dialog operations of the batch run, recorded instead of shown.
#pragma once

#include <string>
#include <vector>

#include "win/K4TConvert/batch_dialog.h"

namespace k4t::apptest {

class FakeBatchDialog : public BatchRunDialog {
 public:
  // State the run reads.
  std::vector<std::string> files;
  std::string destination;
  BOOL numbered = FALSE;

  // What the run did.
  int reads = 0, writes = 0;
  int range = -1;  // -1: never set
  std::vector<int> positions;
  std::vector<std::string> failed;
  std::vector<std::string> messages;
  std::vector<BOOL> quit_states;  // every EnableQuit call in order

  void ReadControls() override { ++reads; }
  void WriteControls() override { ++writes; }
  int FileCount() override { return static_cast<int>(files.size()); }
  CString FileAt(int index) override { return CString(files.at(static_cast<size_t>(index))); }
  CString Destination() override { return CString(destination); }
  BOOL NumberedTags() override { return numbered; }
  void SetProgressRange(int upper) override { range = upper; }
  void SetProgressPos(int pos) override { positions.push_back(pos); }
  void AddFailed(const CString& line) override { failed.push_back(line.str()); }
  void EnableQuit(BOOL enable) override { quit_states.push_back(enable); }
  void ShowMessage(const CString& text) override { messages.push_back(text.str()); }
};

}  // namespace k4t::apptest
