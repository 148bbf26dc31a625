// What the file-open dialog hands back in its result buffer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace k4t {

// The buffer holds NUL-terminated (wide) strings ending in an empty one.  One
// string: the full path of the one chosen file.  More: the folder, then the
// names in it; each becomes folder + "\" + name (the backslash is added even
// after a drive root).  Reads no further than `size` characters.
std::vector<std::wstring> SplitFileSelection(const wchar_t* buffer, size_t size);

}  // namespace k4t
