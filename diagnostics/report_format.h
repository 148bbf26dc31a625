// The two forms of a check report: text as compilers write it
// (FILE:LINE:COLUMN: error: ..., the source line, a caret) and one JSON
// object per line and file.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace k4t {

// A source line (or a message quoting one) as the text report shows it: a
// control character, which a terminal would act on, is written out as its
// code point, <U+001B> for ESC, <U+000D> for a CR, <U+009B> for the C1
// control CSI in UTF-8, and so are the characters that reorder a line
// (the bidirectional embeddings, overrides, isolates and marks) and the
// line and paragraph separators.  A byte that is not UTF-8 is taken as
// Latin-1 (the K4T files' code page is an 8-bit one), and one in
// 0x80..0x9F, a C1 control then, is written as the byte: <9B>.  Tabs stay
// tabs; everything else is shown as it is.
std::string ShownText(const std::string& text);
// What stands in front of the caret under the first `bytes` bytes of a
// source line as ShownText shows it: tabs stay tabs, every other character
// takes the columns a terminal gives its shown form.
std::string CaretPadding(const std::string& line, size_t bytes);
// What the text report shows of a source line and what stands in front of
// the caret under the place `bytes` bytes into it.  A line whose shown text
// takes at most kExcerptColumns columns (a tab counted as eight) is shown
// whole: ShownText and CaretPadding.  Of a longer one a window of at most
// that many columns is shown, the place about a third into it (or as far
// right as the end of the line lets it be), and each side where the line
// goes on is marked "... " at the left, " ..." at the right.  The window is
// cut between the characters as shown: never inside a UTF-8 sequence nor
// inside the written-out form of a control (<U+001B>).  The caret is counted
// on what is shown, as CaretPadding counts it.
inline constexpr size_t kExcerptColumns = 100;
inline constexpr const char* kExcerptCut = "...";
struct Excerpt {
  std::string shown;
  std::string pad;
};
Excerpt ExcerptAt(const std::string& line, size_t bytes);
// A JSON string of `s`; bytes that are not UTF-8 are taken as Latin-1.  The
// control characters, C1 among them, are escaped (\u001b, \u009b), and so
// are encoded surrogates (a Windows name may hold a lone one).
std::string JsonString(const std::string& s);
// A JSON document in one line: keys in their order, null, numbers and
// booleans as the library writes them, every string (keys too) as
// JsonString writes it.  The library's own writer is not used for strings:
// it writes \b, \f and \r in their short forms, lets DEL and the C1
// controls through, and refuses bytes that are not UTF-8, where the reports
// take them as Latin-1 and write an encoded surrogate as \udXXX.  So the
// strings of a document hold the bytes as they are, and only this writes it.
std::string WriteJson(const nlohmann::ordered_json& document);
// The column of byte `column` (from 1) of a line in characters (UTF-8; a
// byte that is not UTF-8 is one).
size_t CodePointColumn(const std::string& line, size_t column);
// Every diagnostic of the file with its notes; empty when there is none.
// `color`: with the escape sequences of a terminal (bold places, red
// errors, magenta warnings, cyan notes, a green caret).
std::string FormatText(const std::string& path, const std::vector<Diagnostic>& diagnostics, bool color = false);
// {"path":..,"mode":..,"result":"converts"|"fails","diagnostics":[..]} and a
// line feed.
std::string FormatJson(const FileCheck& check);

}  // namespace k4t
