// The translators' own texts, one table for both: the parsers' messages as
// the translators word them, the reasons a run could not take in its
// input, and the forms that name the file.  Every front end shows them as
// they stand.
#pragma once

#include <string>

namespace k4t::translator_texts {

// The generated parsers' "syntax error" and "memory exhausted" (a full
// stack).
inline constexpr const char* kParseError = "parse error";
inline constexpr const char* kStackOverflow = "parser stack overflow";
// Why a run could not take in its input.
inline constexpr const char* kReadError = "read error";
inline constexpr const char* kOutOfMemory = "out of memory";
inline constexpr const char* kNoInputStream = "no input stream";
inline constexpr const char* kNoOutputStream = "no output stream";

// A legacy run's error text: the message and the input it is about.
inline std::string In(const std::string& message, const std::string& file) { return message + " in " + file; }

// A grammar whose tables the fast engine cannot take (the build prevents
// it; a run that met it would fail with this).
inline std::string TablesDoNotFit(const std::string& grammar, const std::string& why) {
  return "the " + grammar + " grammar's tables do not fit the fast engine: " + why;
}

// How the numbered run prints its error (no line end).
inline constexpr const char* kNumberedErrorPrint = "Fehler: %s";

}  // namespace k4t::translator_texts
