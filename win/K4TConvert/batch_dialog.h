// The dialog operations the batch run works through.  CConvertDialog
// provides them over its controls; tests provide them with a fake.
#pragma once

#include <windows.h>

#include "win/framework/cstring.h"

namespace k4t {

class BatchRunDialog {
 public:
  virtual void ReadControls() = 0;   // data exchange towards the members
  virtual void WriteControls() = 0;  // data exchange towards the controls
  virtual int FileCount() = 0;       // entries of the file list
  virtual CString FileAt(int index) = 0;
  virtual CString Destination() = 0;  // the stored destination folder
  virtual BOOL NumberedTags() = 0;    // the stored check-box state
  virtual void SetProgressRange(int upper) = 0;  // 0 .. upper
  virtual void SetProgressPos(int pos) = 0;
  virtual void AddFailed(const CString& line) = 0;  // the not-converted list
  virtual void EnableQuit(BOOL enable) = 0;         // control 1, "&Beenden"
  virtual void ShowMessage(const CString& text) = 0;

 protected:
  ~BatchRunDialog() = default;
};

}  // namespace k4t
