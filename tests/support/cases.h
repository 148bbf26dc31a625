// The inputs that the tests of both translators share, each by its name:
// - the files tests/cases/<kind>/<name>.k4t, which are also the fuzz
//   targets' seeds (fuzz/targets.txt);
// - the inputs at the stack limits, too large to keep as files, made here.
// The engine comparison runs both engines over every case; the translation
// tables and the check-report table look their inputs up by name and keep
// their expected results beside the name.  A case is the bytes of a file:
// the translation tables store them with CR LF line ends, as a text stream
// writes them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace k4t::testing {

enum class CaseKind { kLegacy, kNumbered };

struct Case {
  std::string name;
  std::string bytes;
};

namespace cases_detail {

inline std::string Repeat(const std::string& unit, size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (size_t i = 0; i < times; ++i) out += unit;
  return out;
}

inline std::string Chars(size_t n) { return std::string(n, 'x'); }

// The case `name`_<n> for each n of `counts`, made by `make(n)`: an input
// at a limit and the same one a step over it.
template <class Make>
void AddCounted(std::vector<Case>& cases, const std::string& name, Make make, std::initializer_list<size_t> counts) {
  for (const size_t n : counts) cases.push_back({name + "_" + std::to_string(n), make(n)});
}

inline std::vector<Case> MadeLegacyCases() {
  const std::string header = "/*~XSF_LANGUAGE: C/C++*/\n";
  std::vector<Case> cases;
  AddCounted(cases, "chars", [](size_t n) { return Chars(n); }, {29998, 29999});
  AddCounted(cases, "lines", [](size_t n) { return Repeat("x\n", n); }, {14999, 15000});
  AddCounted(cases, "block_body", [](size_t n) { return "/*~A*/\n" + Chars(n) + "/*~E*/\n"; }, {29997, 29998});
  AddCounted(cases, "captioned_body", [](size_t n) { return "/*~A*/\n/*~+:c*/\n" + Chars(n) + "/*~E*/\n"; },
             {29996, 29997});
  AddCounted(cases, "caption_lines", [](size_t n) { return "/*~A*/\n" + Repeat("/*~+:c*/\n", n) + "x/*~E*/\n"; },
             {29997, 29998});
  AddCounted(cases, "k_lines", [](size_t n) { return "/*~K*/\n" + Repeat("/*~+:c*/\n", n) + "x"; }, {29997, 29998});
  AddCounted(cases, "comment_body", [](size_t n) { return "/*" + Chars(n) + "*/"; }, {29997, 29998});
  AddCounted(cases, "empty_comment_after", [](size_t n) { return Chars(n) + "/**/"; }, {29996, 29997});
  AddCounted(cases, "line_comment_after", [](size_t n) { return Chars(n) + "/* c\n/*~T*/\n"; }, {29994, 29995});
  AddCounted(cases, "nested_blocks", [](size_t n) { return Repeat("/*~F*/\n", n) + "x" + Repeat("/*~E*/\n", n); },
             {29996, 29997});
  // Three elements a copy, then one or two.
  const std::string mixed = Repeat("/*~I*/\nc/*~E*/\nab", 9999);
  cases.push_back({"mixed_elements_29998", mixed + "x"});
  cases.push_back({"mixed_elements_29999", mixed + "xy"});
  // A run after the repair of a comment, and an error between two runs.
  cases.push_back({"run_after_a_repair_29990", "/* a\n/*~E*/\n" + Chars(29990)});
  cases.push_back({"error_between_long_runs", Chars(20000) + "/*~E*/" + Chars(20000)});
  // Files that pass the file-type test, for the check report.
  cases.push_back({"header_then_chars_29999", header + Chars(29999)});
  cases.push_back({"header_then_a_line_of_59999", header + Chars(59999) + "\n"});
  cases.push_back({"header_then_a_block_line_29997", header + "/*~A*/\n" + Chars(29997) + "\n/*~E*/\n"});
  cases.push_back({"header_then_a_captioned_block_line_29999",
                   header + "/*~A*/\n/*~+:one*/\n/*~+:two*/\n/*~+:three*/\n" + Chars(29999) + "\n/*~E*/\n"});
  cases.push_back({"header_then_blocks_opened_29999", header + Repeat("/*~A*/\n", 29999)});
  return cases;
}

inline std::vector<Case> MadeNumberedCases() {
  std::vector<Case> cases;
  AddCounted(cases, "chars", [](size_t n) { return Chars(n); }, {29998, 29999});
  AddCounted(cases, "lines", [](size_t n) { return Repeat("x\n", n); }, {14999, 15000});
  // Two entries per line, and the last line's characters over them.
  AddCounted(cases, "lines_of_100_characters", [](size_t n) { return Repeat(std::string(100, 'w') + "\n", n); },
             {14950, 14951});
  AddCounted(cases, "a_long_line_after_short_ones",
             [](size_t n) { return Repeat("s\n", 10000) + std::string(n, 'l') + "\n"; }, {9998, 9999});
  AddCounted(cases, "comment_lines", [](size_t n) { return Repeat("/*~+:c*/\n", n); }, {14999, 15000});
  // One entry per open block; the end tag goes over its begin tag and list.
  AddCounted(cases, "nested_blocks", [](size_t n) { return Repeat("/*~A:1*/", n) + "x" + Repeat("/*~E:A1*/", n); },
             {29996, 29997});
  AddCounted(cases, "nested_captioned_blocks",
             [](size_t n) { return Repeat("/*~A:1*/\n/*~+:k*/\n", n) + "x" + Repeat("/*~E:A1*/", n); }, {29996, 29997});
  AddCounted(cases, "blocks_in_a_row", [](size_t n) { return Repeat("/*~A:1*/b/*~E:A1*/", n); }, {29996, 29997});
  AddCounted(cases, "a_block_after_lines", [](size_t n) { return Repeat("s\n", n) + "/*~A:1*/b/*~E:A1*/"; },
             {14997, 14998});
  AddCounted(cases, "dropped_tags_inside_a_run",
             [](size_t n) { return Repeat("ab/*~T*/\n", n / 2) + (n % 2 ? "c" : ""); }, {29998, 29999});
  cases.push_back({"block_run_29997", "/*~A:1*/\n" + Chars(29997)});
  cases.push_back({"blocks_opened_14999", Repeat("/*~A:1*/\n", 14999) + "x"});
  std::string openers;
  for (size_t i = 1; i <= 15000; ++i) openers += "/*~A:" + std::to_string(i) + "*/\n";
  cases.push_back({"blocks_1_to_15000_opened", openers});
  cases.push_back({"error_between_long_runs", Chars(20000) + "\n/*~E:A1*/" + Chars(9000)});
  return cases;
}

inline std::vector<Case> LoadCases(CaseKind kind) {
  const std::string folder = kind == CaseKind::kLegacy ? "legacy" : "numbered";
  std::vector<Case> cases;
  const std::filesystem::path dir = std::filesystem::path(K4T_SOURCE_DIR) / "tests" / "cases" / folder;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".k4t") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    cases.push_back({entry.path().stem().string(),
                     std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  }
  if (error || cases.empty()) ADD_FAILURE() << "no cases in " << dir.string() << ": " << error.message();
  std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.name < b.name; });
  const size_t files = cases.size();
  for (Case& made : kind == CaseKind::kLegacy ? MadeLegacyCases() : MadeNumberedCases()) {
    for (size_t i = 0; i < files; ++i)
      if (cases[i].name == made.name) ADD_FAILURE() << "a file and a made case are both named " << made.name;
    cases.push_back(std::move(made));
  }
  return cases;
}

}  // namespace cases_detail

// Every case of `kind`: the files in the order of their names, then the
// made ones.
inline const std::vector<Case>& Cases(CaseKind kind) {
  if (kind == CaseKind::kLegacy) {
    static const std::vector<Case> legacy = cases_detail::LoadCases(kind);
    return legacy;
  }
  static const std::vector<Case> numbered = cases_detail::LoadCases(kind);
  return numbered;
}

// The bytes of the case `name` of `kind`; a name that is no case fails the
// test that asked.
inline const std::string& CaseBytes(CaseKind kind, const std::string& name) {
  for (const Case& c : Cases(kind))
    if (c.name == name) return c.bytes;
  ADD_FAILURE() << "no " << (kind == CaseKind::kLegacy ? "legacy" : "numbered") << " case named " << name;
  static const std::string none;
  return none;
}

}  // namespace k4t::testing
