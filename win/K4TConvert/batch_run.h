// The batch conversion run behind "&Konvertieren": every file of the file
// list into the destination folder, by K4Tprep through COM or, with
// "Tags mit Nummer" set, by the numbered-tag translator in process.
#pragma once

#include <string>

#include "win/K4TConvert/batch_dialog.h"

namespace k4t {

void RunBatchConversion(BatchRunDialog& dialog);

// The part of `source_path` after its last separator (or a drive's colon).
std::string FileNameOf(const std::string& source_path);
// destination + "\" + file name; the backslash is added even when the
// destination already ends in one.
std::string OutputPathFor(const std::string& destination, const std::string& source_path);

}  // namespace k4t
