// The operating-system services the core and the command-line tool need,
// behind one interface so that both run the same on POSIX and Win32 without
// conditional code of their own.  Paths are the core's 8-bit texts; on Win32
// the services turn them into wide paths in one place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "common/status.h"

namespace k4t {

// Names one file whatever the path that reaches it (links, spellings).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity& o) const { return device == o.device && file == o.file; }
  // For hashed sets of files.
  struct Hash {
    size_t operator()(const FileIdentity& id) const {
      return std::hash<std::uint64_t>()(id.file * 0x9E3779B97F4A7C15ull ^ id.device);
    }
  };
};

class PlatformServices {
 public:
  virtual ~PlatformServices() = default;

  // ---- temporary names (the pre-parser's TZW files)
  // The directory for temporary files, ending in a separator; empty on failure.
  virtual std::string TempDirectory() = 0;
  // Creates a new, empty file with a unique name that begins with `prefix`
  // in `directory` and returns its path; empty on failure.
  virtual std::string CreateUniqueFile(const std::string& directory, const std::string& prefix) = 0;

  // ---- identity
  // True if both paths name one existing file (also through other spellings).
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // The identity of an existing file; false (and errno set) if it has none.
  virtual bool IdentityOf(const std::string& path, FileIdentity& id) = 0;
  // A key under which two spellings of one path that the file system does
  // not tell apart compare equal (case on Windows).
  virtual std::string FoldedPath(const std::string& path) = 0;

  // ---- path rules
  virtual char Separator() = 0;  // the one that joins folder and name
  virtual bool IsSeparator(char c) = 0;
  // The part of `path` after its last separator (on Windows also after a
  // drive's colon: "C:name" gives "name").
  virtual std::string FileNameOf(const std::string& path) = 0;

  // ---- files
  // fopen through the platform's own path conversion.
  virtual std::FILE* OpenFile(const std::string& path, const char* mode) = 0;
  // Opens the output `target` for binary writing.  A file (or a name not
  // yet taken) is written as a new file beside it, in the same folder, with
  // the mode an output made in its place would get: `temp_path` is that
  // file and `place_path` what ReplaceFile must put it in place of (the file
  // a symbolic link points to).  A device or pipe is opened in place and
  // `temp_path` left empty.  Null (errno set) on failure.
  virtual std::FILE* OpenOutput(const std::string& target, std::string& temp_path,
                                std::string& place_path) = 0;
  // Puts `temp_path` in place of `target` in one step; removes `temp_path`
  // when that fails.
  virtual Status ReplaceFile(const std::string& temp_path, const std::string& target) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;

  // ---- batches of outputs
  // Between Begin and End on one thread, the file an output replaced is kept,
  // hidden beside it, and becomes the temporary file of the thread's next
  // output in that folder: the file system then neither frees one file nor
  // makes another for every output.  Only a file of this user with no other
  // link is reused; End removes what is kept.  Where the platform cannot swap
  // two names in one step, outputs are simply renamed into place.
  virtual void BeginOutputBatch() = 0;
  virtual void EndOutputBatch() = 0;

  // Forgets the reasons of earlier calls on this thread (errno and the
  // system's own), so that WriteErrorNumber tells about the next write.
  virtual void ClearLastError() = 0;
  // The errno value for a write to `target` that just failed; on Win32 also
  // where the C library leaves none (a full disk under Wine).
  virtual int WriteErrorNumber(const std::string& target) = 0;

  // ---- standard streams
  virtual void SetBinaryMode(std::FILE* stream) = 0;
  virtual bool IsTerminal(std::FILE* stream) = 0;

  // ---- interruption
  // Temporary files registered here are removed when the process is
  // interrupted (SIGINT/SIGTERM, console Ctrl-C) once that is armed.
  virtual void TrackTempFile(const std::string& path) = 0;
  virtual void ForgetTempFile(const std::string& path) = 0;
  // Arms the removal; the process then ends as the interruption asks.
  virtual void RemoveTempFilesOnInterrupt() = 0;
};

// A batch of outputs for the lifetime of the object (see BeginOutputBatch).
class OutputBatch {
 public:
  explicit OutputBatch(PlatformServices& os) : os_(os) { os_.BeginOutputBatch(); }
  ~OutputBatch() { os_.EndOutputBatch(); }
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

 private:
  PlatformServices& os_;
};

// The services of the platform this was built for.
PlatformServices& SystemServices();

}  // namespace k4t
