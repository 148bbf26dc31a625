/*
 * Refuses a UTF-16 path that the ANSI conversion cannot carry over exactly, and builds the German
 * texts that tell the user so. The message builders take the paths in their wide form, so the
 * refused characters still show as the user knows them.
 */
#include "win/K4TConvert/dialog_paths.h"

#include "win/com/bstr_text.h"

namespace k4t {
namespace {

constexpr wchar_t kRefusedFile[] =
    L"Der Dateiname enth\u00E4lt Zeichen au\u00DFerhalb der ANSI-Codepage; die Datei wird nicht "
    L"hinzugef\u00FCgt:";
constexpr wchar_t kRefusedFiles[] =
    L"Die Dateinamen enthalten Zeichen au\u00DFerhalb der ANSI-Codepage; die Dateien werden nicht "
    L"hinzugef\u00FCgt:";
constexpr wchar_t kRefusedFolder[] =
    L"Der Ordnername enth\u00E4lt Zeichen au\u00DFerhalb der ANSI-Codepage; der Ordner wird nicht "
    L"\u00FCbernommen:";

}  // namespace

std::optional<CString> DialogPath(const std::wstring& path) {
  std::optional<std::string> ansi = com::WideToAnsiExact(path);
  if (!ansi) return std::nullopt;
  return CString(*ansi);
}

std::wstring RefusedFilesMessage(const std::vector<std::wstring>& paths) {
  // Only exactly one path gets the singular heading; an empty list would give the plural heading
  // alone.
  std::wstring text = paths.size() == 1 ? kRefusedFile : kRefusedFiles;
  for (const std::wstring& path : paths) text += L"\n" + path;
  return text;
}

std::wstring RefusedFolderMessage(const std::wstring& path) { return std::wstring(kRefusedFolder) + L"\n" + path; }

}  // namespace k4t
