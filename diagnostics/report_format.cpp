#include "diagnostics/report_format.h"

#include <cstdio>

namespace k4t {
namespace {

const char* SeverityWord(Severity s) { return s == Severity::kError ? "error" : "warning"; }

void AppendPlace(std::string& out, const std::string& path, const Place& place, const char* severity,
                 const std::string& message) {
  out += path;
  if (place.line > 0) out += ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
  out += ": ";
  out += severity;
  out += ": ";
  out += message;
  out += '\n';
  if (place.line == 0 || !place.show_source) return;
  out += place.source_line;
  out += '\n';
  // Tabs stay tabs, so the caret stands under the place in any editor.
  for (size_t i = 0; i + 1 < place.column && i < place.source_line.size(); ++i)
    out += place.source_line[i] == '\t' ? '\t' : ' ';
  out += "^\n";
}

// The length of the UTF-8 sequence at s[i], or 0 if there is none.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  const size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  return n;
}

// A JSON string.  Bytes that are not UTF-8 are taken as Latin-1 (the K4T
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
      out.append(s, i, n);
      i += n - 1;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out + "\"";
}

std::string JsonPlace(const Place& place) {
  if (place.line == 0) return "\"line\":null,\"column\":null";
  return "\"line\":" + std::to_string(place.line) + ",\"column\":" + std::to_string(place.column);
}

}  // namespace

std::string FormatText(const std::string& path, const std::vector<Diagnostic>& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) {
    AppendPlace(out, path, d.place, SeverityWord(d.severity), d.message);
    for (const Note& n : d.notes) AppendPlace(out, path, n.place, "note", n.message);
  }
  return out;
}

std::string FormatJson(const FileCheck& check) {
  std::string out = "{\"path\":" + JsonString(check.path) + ",\"mode\":" +
                    (check.mode == TagKind::kLegacy ? "\"legacy\"" : "\"numbered\"") +
                    ",\"result\":" + (check.converts ? "\"converts\"" : "\"fails\"") + ",\"diagnostics\":[";
  for (size_t i = 0; i < check.diagnostics.size(); ++i) {
    const Diagnostic& d = check.diagnostics[i];
    if (i) out += ',';
    out += "{\"severity\":\"" + std::string(SeverityWord(d.severity)) + "\"," + JsonPlace(d.place) +
           ",\"message\":" + JsonString(d.message) + ",\"notes\":[";
    for (size_t k = 0; k < d.notes.size(); ++k) {
      if (k) out += ',';
      out += "{" + JsonPlace(d.notes[k].place) + ",\"message\":" + JsonString(d.notes[k].message) + "}";
    }
    out += "]}";
  }
  return out + "]}\n";
}

}  // namespace k4t
