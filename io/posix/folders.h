// The folders of k4t's walks and outputs on POSIX (see FileSystem's
// KindOf, ListFolder and MakeFolders).
#pragma once

#include <string>
#include <vector>

#include "io/file_system.h"

namespace k4t::posix {

EntryKind KindOf(const std::string& path, bool follow_link);
Status ListFolder(const std::string& path, std::vector<FolderEntry>& entries);
Status MakeFolders(const std::string& base, const std::string& relative);

}  // namespace k4t::posix
