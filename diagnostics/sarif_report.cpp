#include "diagnostics/sarif_report.h"

#include <cctype>
#include <cstdio>

#include "diagnostics/messages.h"
#include "diagnostics/report_format.h"

namespace k4t {
namespace {

std::string Message(const std::string& text) { return "{\"text\":" + JsonString(text) + "}"; }

std::string PhysicalLocation(const std::string& uri, const Place& place) {
  std::string out = "{\"artifactLocation\":{\"uri\":" + JsonString(uri) + "}";
  if (place.line > 0)
    out += ",\"region\":{\"startLine\":" + std::to_string(place.line) +
           ",\"startColumn\":" + std::to_string(CodePointColumn(place.source_line, place.column)) + "}";
  return out + "}";
}

std::string Result(const std::string& uri, const Diagnostic& d) {
  std::string out = "{\"ruleId\":" + JsonString(messages::KindOf(d.id).rule.id) + ",\"ruleIndex\":" +
                    std::to_string(messages::RuleIndex(d.id)) + ",\"level\":\"" +
                    (d.severity() == Severity::kError ? "error" : "warning") + "\",\"message\":" +
                    Message(d.message) + ",\"locations\":[{\"physicalLocation\":" +
                    PhysicalLocation(uri, d.place) + "}]";
  if (!d.notes.empty()) {
    out += ",\"relatedLocations\":[";
    for (size_t i = 0; i < d.notes.size(); ++i) {
      if (i) out += ',';
      out += "{\"id\":" + std::to_string(i) + ",\"physicalLocation\":" + PhysicalLocation(uri, d.notes[i].place) +
             ",\"message\":" + Message(d.notes[i].message) + "}";
    }
    out += "]";
  }
  return out + "}";
}

}  // namespace

std::string PathUri(const std::string& path, PathSyntax rules) {
  std::string p = path;
  bool absolute = false;
  bool drive = false;
  if (rules == PathSyntax::kWindows) {
    drive = p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
    absolute = drive;
    for (char& c : p)
      if (c == '\\') c = '/';
  } else {
    absolute = !p.empty() && p[0] == '/';
  }
  std::string out = !absolute ? "" : drive ? "file:///" : "file://";
  for (const char c : p) {
    const unsigned char b = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved || c == '/' || (drive && c == ':')) {
      out += c;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", b);
      out += escaped;
    }
  }
  return out;
}

std::string FormatSarif(const std::vector<FileCheck>& checks, const std::string& version) {
  std::string out =
      "{\"version\":\"2.1.0\",\"$schema\":\"https://json.schemastore.org/sarif-2.1.0.json\",\"runs\":[{"
      "\"tool\":{\"driver\":{\"name\":\"k4t\",\"version\":" +
      JsonString(version) + ",\"rules\":[";
  const std::vector<messages::Rule>& rules = messages::Rules();
  for (size_t i = 0; i < rules.size(); ++i) {
    if (i) out += ',';
    out += "{\"id\":" + JsonString(rules[i].id) + ",\"shortDescription\":" + Message(rules[i].description) + "}";
  }
  out += "]}},\"columnKind\":\"unicodeCodePoints\",\"results\":[";
  bool first = true;
  for (const FileCheck& check : checks) {
    const std::string uri = PathUri(check.path);
    for (const Diagnostic& d : check.diagnostics) {
      if (!first) out += ',';
      first = false;
      out += Result(uri, d);
    }
  }
  return out + "]}]}\n";
}

}  // namespace k4t
