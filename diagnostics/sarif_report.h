// A check run as one SARIF 2.1.0 log: one run of the tool "k4t", a rule for
// each kind of finding, a result for each diagnostic (its notes as related
// locations), regions with line and column (in characters).
#pragma once

#include <string>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace k4t {

std::string FormatSarif(const std::vector<FileCheck>& checks, const std::string& version);

// A path as a URI reference: a relative path stays relative, a Windows path
// becomes a file: URI; what a URI cannot hold is percent-encoded.
std::string PathUri(const std::string& path);

}  // namespace k4t
