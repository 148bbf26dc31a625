// The paths that the dialog takes from the user (file-open dialog, drop,
// folder browser) come as UTF-16; the batch and the pre-parser work on
// ANSI texts.  A path the ANSI code page cannot hold exactly is refused and
// told, never replaced by a look-alike that names another file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "win/framework/cstring.h"

namespace k4t {

// The path in the ANSI code page, or nothing when a character has no exact
// equivalent there.
std::optional<CString> DialogPath(const std::wstring& path);

// The message naming the refused files (as given, one a line).
std::wstring RefusedFilesMessage(const std::vector<std::wstring>& paths);
// The message naming a refused destination folder.
std::wstring RefusedFolderMessage(const std::wstring& path);

}  // namespace k4t
