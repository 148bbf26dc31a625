// Lines that look like a tag but are not one, and why not.  Looked for only
// where a check has something to report: an accepted file costs nothing.
// Whether a line is a tag is the scanners' own answer; only the reason why
// it is not one is guessed here, from small changes that would make it one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/diagnostic.h"

namespace k4t {

struct NearMiss {
  size_t offset = 0;  // where the look-alike starts (after its blanks)
  std::string why;
};

// The look-alikes among the complete lines of `text` (decoded, as the
// scanner of `mode` read it), at most `most` of them.  `complete`: the text
// is the whole file, so its last line is whole too.  The other mode's tags
// are worded for `asker`.
std::vector<NearMiss> FindNearMisses(std::string_view text, TagKind mode, bool complete, size_t most,
                                     Asker asker = Asker::kCheck);

// The same, asking the scanners about every look-alike as it stands to the
// end of its line: the answers FindNearMisses must give, in time that grows
// with the square of a line of many look-alikes (for tests).
std::vector<NearMiss> FindNearMissesInFull(std::string_view text, TagKind mode, bool complete, size_t most);

}  // namespace k4t
