// A check run as one SARIF 2.1.0 log: one run of the tool "k4t", a rule for
// each kind of finding, a result for each diagnostic (its notes as related
// locations), regions with line and column (in characters).
#pragma once

#include <string>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace k4t {

std::string FormatSarif(const std::vector<FileCheck>& checks, const std::string& version);

// How the system reads a path: on POSIX a backslash and a colon are part of
// a name and "/" alone separates; on Windows a backslash separates too and
// "C:" names a drive.
enum class PathSyntax { kPosix, kWindows };
#ifdef _WIN32
inline constexpr PathSyntax kSystemPathSyntax = PathSyntax::kWindows;
#else
inline constexpr PathSyntax kSystemPathSyntax = PathSyntax::kPosix;
#endif

// A path as a URI reference (RFC 3986), every byte but the unreserved ones
// and the separating slashes percent-encoded.  A relative path stays a
// relative reference; an absolute one becomes a file: URI (on POSIX one that
// begins with "/", on Windows one with a drive letter).  So a POSIX name
// keeps its backslash (%5C) and a colon in it (%3A) never reads as a scheme.
std::string PathUri(const std::string& path, PathSyntax rules = kSystemPathSyntax);

}  // namespace k4t
