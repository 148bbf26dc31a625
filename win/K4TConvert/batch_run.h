// The batch conversion run behind "&Konvertieren": every file of the file
// list into the destination folder, by K4Tprep through COM or, with
// "Tags mit Nummer" set, by the numbered-tag translator in process.
#pragma once

#include <string>

#include "io/services.h"
#include "win/K4TConvert/batch_dialog.h"

namespace k4t {

// The files are reached through `services` (the numbered-tag translator's
// reads and writes, the checks against the run's inputs, the output paths).
void RunBatchConversion(BatchRunDialog& dialog, const Services& services);

// The part of `source_path` after its last separator (or a drive's colon).
std::string FileNameOf(const std::string& source_path, PathRules& paths);
// destination + "\" + file name; the backslash is added even when the
// destination already ends in one.
std::string OutputPathFor(const std::string& destination, const std::string& source_path, PathRules& paths);

}  // namespace k4t
