/*
 * Turns the outcome of a check over several files into one SARIF log, built as a JSON tree whose
 * keys keep their order and written as a single line. FormatSarif lays down the table of rules
 * first, then a result for each diagnostic of each file, with the file's path as a URI and the
 * notes as related locations. The strings stay raw bytes in the tree; WriteJson escapes them at
 * the end.
 */
#include "diagnostics/sarif_report.h"

#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "diagnostics/messages.h"
#include "diagnostics/report_format.h"

namespace k4t {
namespace {

using Json = nlohmann::ordered_json;

Json Message(const std::string& text) { return Json{{"text", text}}; }

Json PhysicalLocation(const std::string& uri, const Place& place) {
  Json location;
  location["artifactLocation"]["uri"] = uri;
  if (place.line > 0) {
    location["region"]["startLine"] = place.line;
    location["region"]["startColumn"] = CodePointColumn(place.source_line, place.column);
  }
  return location;
}

Json Result(const std::string& uri, const Diagnostic& d) {
  Json result;
  result["ruleId"] = messages::KindOf(d.id).rule.id;
  // An index into the driver's rules array, so FormatSarif has to list the rules in the order that
  // RuleIndex counts by.
  result["ruleIndex"] = messages::RuleIndex(d.id);
  result["level"] = d.severity() == Severity::kError ? "error" : "warning";
  result["message"] = Message(d.message);
  result["locations"] = Json::array({Json{{"physicalLocation", PhysicalLocation(uri, d.place)}}});
  if (!d.notes.empty()) {
    // The reference points into `result`, so no key may be added to `result` while the loop fills
    // it.
    Json& related = result["relatedLocations"] = Json::array();
    for (size_t i = 0; i < d.notes.size(); ++i) {
      Json location;
      location["id"] = i;
      location["physicalLocation"] = PhysicalLocation(uri, d.notes[i].place);
      location["message"] = Message(d.notes[i].message);
      related.push_back(std::move(location));
    }
  }
  return result;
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
      // Room for the percent sign, two digits and the ending NUL.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", b);
      out += escaped;
    }
  }
  return out;
}

std::string FormatSarif(const std::vector<FileCheck>& checks, const std::string& version) {
  Json rules = Json::array();
  for (const messages::Rule& rule : messages::Rules())
    rules.push_back(Json{{"id", rule.id}, {"shortDescription", Message(rule.description)}});
  Json results = Json::array();
  for (const FileCheck& check : checks) {
    const std::string uri = PathUri(check.path);
    for (const Diagnostic& d : check.diagnostics) results.push_back(Result(uri, d));
  }
  Json run;
  run["tool"]["driver"]["name"] = "k4t";
  run["tool"]["driver"]["version"] = version;
  run["tool"]["driver"]["rules"] = std::move(rules);
  run["columnKind"] = "unicodeCodePoints";
  run["results"] = std::move(results);
  Json log;
  log["version"] = "2.1.0";
  log["$schema"] = "https://json.schemastore.org/sarif-2.1.0.json";
  log["runs"] = Json::array({std::move(run)});
  return WriteJson(log) + "\n";
}

}  // namespace k4t
