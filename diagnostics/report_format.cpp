#include "diagnostics/report_format.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <utility>

namespace k4t {
namespace {

const char* SeverityWord(Severity s) { return s == Severity::kError ? "error" : "warning"; }

// The escape sequences of a coloured report, as compilers colour theirs.
struct Palette {
  const char* place = "";
  const char* error = "";
  const char* warning = "";
  const char* note = "";
  const char* caret = "";
  const char* reset = "";
};
constexpr Palette kPlain{};
// The values follow the field order of Palette, so reordering its fields would swap colours.
constexpr Palette kColored{"\x1b[1m", "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;36m", "\x1b[1;32m", "\x1b[0m"};

void AppendPlace(std::string& out, const Palette& colors, const std::string& path, const Place& place,
                 const char* severity, const std::string& message) {
  out += colors.place;
  out += path;
  if (place.line > 0) out += ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
  out += ":";
  out += colors.reset;
  out += ' ';
  const char* color = severity[0] == 'e' ? colors.error : severity[0] == 'w' ? colors.warning : colors.note;
  out += color;
  out += severity;
  out += ":";
  if (*color) out += colors.reset;
  out += ' ';
  out += ShownText(message);
  out += '\n';
  if (place.line == 0 || !place.show_source) return;
  const Excerpt excerpt = ExcerptAt(place.source_line, place.column - 1);
  out += excerpt.shown;
  out += '\n';
  out += excerpt.pad;
  out += colors.caret;
  out += '^';
  out += colors.reset;
  out += '\n';
}

// The code point of the UTF-8 sequence of `n` bytes at s[i].
char32_t CodePoint(const std::string& s, size_t i, size_t n) {
  // The mask drops the length bits of the lead byte, leaving 0x1F for two bytes: C3 A9 gives 3,
  // then 3 << 6 | 0x29 = 0xE9. `n` must come from Utf8Length, since nothing is checked here.
  char32_t c = static_cast<unsigned char>(s[i]) & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return c;
}

// The length of the well-formed UTF-8 sequence of more than one byte at
// s[i], or 0 if there is none.  An overlong form, an encoded surrogate or a
// code point past U+10FFFF is no UTF-8: its bytes are taken one by one (a
// terminal that decodes UTF-8 refuses them too, and one that does not reads
// 0x9B in E0 80 9B as CSI).
size_t Utf8Length(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  const size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  const char32_t c = CodePoint(s, i, n);
  if (c < kLeast[n] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
  return n;
}

// An encoded surrogate at s[i] (ED A0..BF 80..BF): not UTF-8, but what a
// Windows name with a lone surrogate turns into.
bool EncodedSurrogate(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  return i + 3 <= s.size() && byte(i) == 0xED && (byte(i + 1) & 0xE0) == 0xA0 && (byte(i + 2) & 0xC0) == 0x80;
}

bool IsC1(char32_t c) { return c >= 0x80 && c <= 0x9F; }

// The characters that the text report writes out by their code point: the
// controls (not the tab), and those that move what follows them on a
// terminal: the bidirectional formatting characters and the separators.
bool ShownByCodePoint(char32_t c) {
  return (c < 0x20 && c != '\t') || c == 0x7F || IsC1(c) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The columns a terminal gives a code point: none for a combining mark, two
// for the wide East Asian forms and emoji, else one.
size_t DisplayWidth(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
      (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200B || c == 0x200D ||
      (c >= 0xFE00 && c <= 0xFE0F))
    return 0;
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
      (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
      (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD))
    return 2;
  return 1;
}

void AddPlace(nlohmann::ordered_json& object, const Place& place) {
  if (place.line == 0) {
    object["line"] = nullptr;
    object["column"] = nullptr;
  } else {
    object["line"] = place.line;
    object["column"] = place.column;
  }
}

void Write(const nlohmann::ordered_json& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ',';
      first = false;
      out += JsonString(key);
      out += ':';
      Write(member, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (size_t i = 0; i < value.size(); ++i) {
      if (i) out += ',';
      Write(value[i], out);
    }
    out += ']';
  } else if (value.is_string()) {
    out += JsonString(value.get_ref<const std::string&>());
  } else {
    out += value.dump();
  }
}

}  // namespace

// Bytes that are not UTF-8 are taken as Latin-1 (the K4T
// files' code page is an 8-bit one) so the line stays valid JSON.
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const size_t n = Utf8Length(s, i)) {
      if (const char32_t code = CodePoint(s, i, n); IsC1(code)) {
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(code));
        out += esc;
      } else {
        out.append(s, i, n);
      }
      i += n - 1;
    } else if (EncodedSurrogate(s, i)) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(CodePoint(s, i, 3)));
      out += esc;
      i += 2;
    } else if (IsC1(c)) {  // as Latin-1, a C1 control
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out + "\"";
}

namespace {

// One character of a text as the report shows it.
struct ShownCharacter {
  size_t bytes;      // in the text
  std::string text;  // shown
  size_t columns;    // that the shown text takes on a terminal
};

ShownCharacter ShownAt(const std::string& s, size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  char code[16];
  if (b < 0x80 && !ShownByCodePoint(b)) return {1, std::string(1, static_cast<char>(b)), 1};
  if (b < 0x80) {
    std::snprintf(code, sizeof code, "<U+%04X>", b);
    return {1, code, 8};
  }
  if (const size_t n = Utf8Length(s, i)) {
    const char32_t c = CodePoint(s, i, n);
    if (!ShownByCodePoint(c)) return {n, s.substr(i, n), DisplayWidth(c)};
    std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
    return {n, code, 8};
  }
  if (IsC1(b)) {
    std::snprintf(code, sizeof code, "<%02X>", b);
    return {1, code, 4};
  }
  // Latin-1
  return {1, {static_cast<char>(0xC0 | (b >> 6)), static_cast<char>(0x80 | (b & 0x3F))}, 1};
}

}  // namespace

std::string ShownText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\t') {
      shown += '\t';
      ++i;
      continue;
    }
    const ShownCharacter c = ShownAt(text, i);
    shown += c.text;
    i += c.bytes;
  }
  return shown;
}

size_t CodePointColumn(const std::string& line, size_t column) {
  size_t points = 1;
  for (size_t i = 0; i + 1 < column && i < line.size(); ++points) {
    const size_t n = Utf8Length(line, i);
    // A sequence is stepped over whole only if it ends before `column`: in C3 A9 61, column 3
    // gives 2. For a column inside a sequence, the bytes before it count singly.
    i += n && i + n < column ? n : 1;
  }
  return points;
}

std::string CaretPadding(const std::string& line, size_t bytes) {
  std::string pad;
  bytes = std::min(bytes, line.size());
  for (size_t i = 0; i < bytes;) {
    if (line[i] == '\t') {
      pad += '\t';
      ++i;
      continue;
    }
    const ShownCharacter c = ShownAt(line, i);
    if (i + c.bytes > bytes) {  // a place inside a character: a column a byte
      pad.append(bytes - i, ' ');
      break;
    }
    pad.append(c.columns, ' ');
    i += c.bytes;
  }
  return pad;
}

Excerpt ExcerptAt(const std::string& line, size_t bytes) {
  // The line as the characters it is shown as; a tab counts as the most
  // columns it can take.
  constexpr size_t kTabColumns = 8;
  const auto at = [&line](size_t i) {
    return line[i] == '\t' ? ShownCharacter{1, "\t", kTabColumns} : ShownAt(line, i);
  };
  // Whether the whole line fits, counted without keeping what is shown: a
  // line of megabytes keeps only the characters near the place.
  size_t columns = 0;
  for (size_t i = 0; i < line.size() && columns <= kExcerptColumns;) {
    const ShownCharacter c = at(i);
    columns += c.columns;
    i += c.bytes;
  }
  if (columns <= kExcerptColumns) return {ShownText(line), CaretPadding(line, bytes)};

  // The characters a window can reach: each takes a byte or more and, but
  // for a few, a column or more.  A byte that continues no sequence starts
  // a character wherever the line is read from, so the part kept starts at
  // one (at most three bytes back, the longest a sequence reaches).
  bytes = std::min(bytes, line.size());
  constexpr size_t kReach = 8 * kExcerptColumns;
  size_t lo = bytes > kReach ? bytes - kReach : 0;
  for (size_t back = 0; back < 3 && lo > 0 && (static_cast<unsigned char>(line[lo]) & 0xC0) == 0x80; ++back) --lo;
  if ((static_cast<unsigned char>(line[lo]) & 0xC0) == 0x80 && lo > 0 && lo + 3 <= bytes) lo += 3;
  const size_t hi = std::min(line.size(), bytes + kReach);
  std::vector<ShownCharacter> shown;
  std::vector<size_t> starts;  // the byte each character starts at
  size_t i = lo;
  for (; i < hi;) {
    ShownCharacter c = at(i);
    starts.push_back(i);
    i += c.bytes;
    shown.push_back(std::move(c));
  }
  const bool from_start = lo == 0;
  const bool to_end = i >= line.size();

  // The character the place is in (shown.size(): past the end, where the
  // caret takes a column of its own), and how far into it.
  const size_t place = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), bytes) - starts.begin()) -
                       (bytes < line.size() ? 1 : 0);
  const size_t into = place < shown.size() ? bytes - starts[place] : 0;
  const auto width = [&](size_t k) { return k < shown.size() ? shown[k].columns : 1; };
  const size_t marker = std::string(kExcerptCut).size() + 1;  // and a blank
  // Both ends cut: the place about a third into what is left.
  const size_t room = kExcerptColumns - 2 * marker;
  size_t first = place, used = width(place);
  while (first > 0 && used + width(first - 1) <= room / 3) used += width(--first);
  size_t end = place + 1;
  while (end < shown.size() && used + width(end) <= room) used += width(end++);
  // An end that is not cut leaves the room of its marker to the other side.
  const size_t line_end = shown.size() + (place == shown.size() ? 1 : 0);
  if (to_end && end >= line_end) {
    end = shown.size();
    while (first > 0 && used + width(first - 1) <= room + marker) used += width(--first);
  }
  if (from_start && first == 0) {
    while (end < shown.size() && used + width(end) <= room + marker) used += width(end++);
  }

  Excerpt excerpt;
  if (first > 0 || !from_start) {
    excerpt.shown = std::string(kExcerptCut) + ' ';
    excerpt.pad.assign(marker, ' ');
  }
  for (size_t k = first; k < std::min(end, shown.size()); ++k) {
    excerpt.shown += shown[k].text;
    if (k < place) {
      if (shown[k].text == "\t")
        excerpt.pad += '\t';
      else
        excerpt.pad.append(shown[k].columns, ' ');
    }
  }
  excerpt.pad.append(into, ' ');  // a place inside a character: a column a byte
  if (end < shown.size() || !to_end) excerpt.shown += std::string(" ") + kExcerptCut;
  return excerpt;
}

std::string FormatText(const std::string& path, const std::vector<Diagnostic>& diagnostics, bool color) {
  const Palette& colors = color ? kColored : kPlain;
  std::string out;
  for (const Diagnostic& d : diagnostics) {
    AppendPlace(out, colors, path, d.place, SeverityWord(d.severity()), d.message);
    for (const Note& n : d.notes) AppendPlace(out, colors, path, n.place, "note", n.message);
  }
  return out;
}

std::string WriteJson(const nlohmann::ordered_json& document) {
  std::string out;
  Write(document, out);
  return out;
}

std::string FormatJson(const FileCheck& check) {
  nlohmann::ordered_json diagnostics = nlohmann::ordered_json::array();
  for (const Diagnostic& d : check.diagnostics) {
    nlohmann::ordered_json diagnostic;
    diagnostic["severity"] = SeverityWord(d.severity());
    AddPlace(diagnostic, d.place);
    diagnostic["message"] = d.message;
    nlohmann::ordered_json& notes = diagnostic["notes"] = nlohmann::ordered_json::array();
    for (const Note& n : d.notes) {
      nlohmann::ordered_json note;
      AddPlace(note, n.place);
      note["message"] = n.message;
      notes.push_back(std::move(note));
    }
    diagnostics.push_back(std::move(diagnostic));
  }
  nlohmann::ordered_json file;
  file["path"] = check.path;
  file["mode"] = check.mode == TagKind::kLegacy ? "legacy" : "numbered";
  file["result"] = check.converts ? "converts" : "fails";
  file["diagnostics"] = std::move(diagnostics);
  return WriteJson(file) + "\n";
}

}  // namespace k4t
