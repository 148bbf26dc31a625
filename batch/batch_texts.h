// The texts of a batch run, one table for both front ends: what the dialog
// and k4t convert show for each outcome of a file, and which line goes into
// the not-converted list.  The dialog's texts are in the ANSI code page
// (Windows-1252): umlauts are escapes so the bytes do not depend on the editor.
#pragma once

#include <string>

#include "batch/conversion_step.h"

namespace k4t::batch {

inline constexpr char kNoFiles[] = "Bitte Dateien zum konvertieren angeben";
inline constexpr char kNoDestination[] = "Bitte ein Ausgabeverzeichnis angeben";

enum class Voice { kDialog, kConsole };

struct FileReport {
  std::string message;     // shown to the user, or empty
  std::string list_entry;  // the line of the not-converted list; empty for a converted file
};

FileReport Describe(const FileResult& result, const std::string& source, Voice voice);

}  // namespace k4t::batch
