// How the platform spells paths: the separators, the file name of a path,
// the key under which spellings of one path compare equal, and where
// temporary files go.  Nothing here looks at a file.
#pragma once

#include <string>

namespace k4t {

class PathRules {
 public:
  virtual ~PathRules() = default;

  virtual char Separator() = 0;  // the one that joins folder and name
  virtual bool IsSeparator(char c) = 0;
  // The part of `path` after its last separator (on Windows also after a
  // drive's colon: "C:name" gives "name").
  virtual std::string FileNameOf(const std::string& path) = 0;
  // A key under which two spellings of one path that the file system does
  // not tell apart compare equal (case on Windows).
  virtual std::string FoldedPath(const std::string& path) = 0;
  // The directory for temporary files, ending in a separator; empty on failure.
  virtual std::string TempDirectory() = 0;
};

}  // namespace k4t
