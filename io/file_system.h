// The files the core and the tools read and write: opening, the identity of
// a file, outputs that appear complete or not at all, held output folders,
// the reasons of failed writes, and temporary files (which an interruption
// removes).  Paths are the core's 8-bit texts; on Win32 the implementation
// turns them into wide paths in one place.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error_texts.h"
#include "base/status.h"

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

// The input an output is made from (see FileSystem::CreateOutput): the
// stream read and, when its reader took it already, the identity of the
// regular file behind it.
struct OutputSource {
  OutputSource(std::FILE* read = nullptr) : stream(read) {}
  OutputSource(std::FILE* read, const FileIdentity& file) : stream(read), identified(true), identity(file) {}
  std::FILE* stream;
  bool identified = false;
  FileIdentity identity;
};

// What a name stands for, as a walk of folders sees it: a symbolic link is
// a link, whatever it reaches.
enum class EntryKind { kNone, kFile, kFolder, kLink, kOther };

// One name in a folder (see FileSystem::ListFolder).
struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::kNone;
};

// An output while it is written (see FileSystem::CreateOutput).
// Destroying it before Place discards it: the old file (or none) stays.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all of `data`; false (errno set) on failure.
  virtual bool Write(const char* data, size_t length) = 0;
  // Completes the file and puts it in place; a failure gives the whole text
  // ("write error in TARGET: reason", or the refusal of an input).
  virtual Status Place() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // ---- files
  // fopen through the platform's own path conversion.
  virtual std::FILE* OpenFile(const std::string& path, const char* mode) = 0;
  // Starts the output `target`.  A file (or a name not yet taken) is written
  // as a new file in the output's folder that Place puts in place of the
  // name in one step; the old file (or none) stays until then, and the data
  // of a file once seen under the name is never written again.  A symbolic
  // link at the name is replaced by the new file, not written through; a
  // device or pipe (also one a link points to) is written in place, and a
  // link standing for standard output or error (/dev/stdout) is written
  // through that descriptor.  With
  // `input` (what the output is made from), an output whose name is
  // that file (or a link to it) is refused, when it is opened and again when
  // it is put in place.  A failure gives the whole text ("cannot create
  // output file in TARGET: reason", ...).
  virtual Status CreateOutput(const std::string& target, const OutputSource& input,
                              std::unique_ptr<OutputFile>& output) = 0;
  // True if `path` reaches the file on a disk that `stream` reads (never
  // for a pipe, a terminal or a device).
  virtual bool NamesStream(const std::string& path, std::FILE* stream) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;

  // ---- identity
  // True if both paths name one existing file (also through other spellings).
  virtual bool SameFile(const std::string& a, const std::string& b) = 0;
  // The identity of an existing file; false (and errno set) if it has none.
  // In a held output folder, a name is looked up in the folder as it was
  // held, and one that was not there then and that no output has taken
  // since counts as none without a look.
  virtual bool IdentityOf(const std::string& path, FileIdentity& id) = 0;

  // ---- destination folders
  // Between Hold and Release (nested by count), every output whose folder
  // part is `folder` is made relative to the folder as it was when first
  // held: renaming the path or putting a link in its place meanwhile does
  // not redirect a run.  (Win32 places outputs by path and holds nothing.)
  virtual void HoldOutputFolder(const std::string& folder) = 0;
  virtual void ReleaseOutputFolder(const std::string& folder) = 0;

  // ---- write errors
  // Forgets the reasons of earlier calls on this thread (errno and the
  // system's own), so that WriteErrorNumber tells about the next write.
  virtual void ClearLastError() = 0;
  // The errno value for a write to `target` that just failed; on Win32 also
  // where the C library leaves none (a full disk under Wine).
  virtual int WriteErrorNumber(const std::string& target) = 0;

  // ---- temporary files (the pre-parser's TZW files)
  // Creates a new, empty file with a unique name that begins with `prefix`
  // in `directory` and returns its path; empty on failure.  The file is
  // tracked for removal on an interruption (TrackTempFile) from the moment
  // it exists, until ForgetTempFile or RemoveFile.
  virtual std::string CreateUniqueFile(const std::string& directory, const std::string& prefix) = 0;
  // Temporary files registered here are removed when the process is
  // interrupted (SIGINT/SIGTERM, console Ctrl-C) once the console has armed
  // that (Console::PrepareCommandLineProcess).
  virtual void TrackTempFile(const std::string& path) = 0;
  virtual void ForgetTempFile(const std::string& path) = 0;

  // ---- folders (k4t's walks of folders and the folders of its outputs)
  // What `path` is: with `follow_link`, what a symbolic link there reaches,
  // else the link itself; kNone (errno set) when there is nothing to tell.
  virtual EntryKind KindOf(const std::string& path, bool follow_link) {
    (void)path;
    (void)follow_link;
    return EntryKind::kNone;
  }
  // The names in the folder `path` ("." and ".." left out), in the folder's
  // own order, each with its kind as the folder tells it: a symbolic link
  // is kLink and is never followed.  A failure gives the whole text
  // ("cannot read folder in PATH: reason").
  virtual Status ListFolder(const std::string& path, std::vector<FolderEntry>& entries) {
    (void)entries;
    return Status::Fail(texts::CannotReadFolder(path, "not supported here"));
  }
  // Makes the folders of `relative` (names joined by separators) below the
  // folder `base` that are not there yet, each level inside the one before.
  // A level that is a symbolic link or no folder is refused, so no output
  // is ever made through a link out of `base`.  A failure gives the whole
  // text ("cannot create output folder in PATH: reason").
  virtual Status MakeFolders(const std::string& base, const std::string& relative) {
    return Status::Fail(texts::CannotCreateFolder(base, "not supported here: " + relative));
  }
};

// A destination folder held for the lifetime of the object (see
// FileSystem::HoldOutputFolder).
class HeldOutputFolder {
 public:
  HeldOutputFolder(FileSystem& files, std::string folder) : files_(files), folder_(std::move(folder)) {
    files_.HoldOutputFolder(folder_);
  }
  ~HeldOutputFolder() { files_.ReleaseOutputFolder(folder_); }
  HeldOutputFolder(const HeldOutputFolder&) = delete;
  HeldOutputFolder& operator=(const HeldOutputFolder&) = delete;

 private:
  FileSystem& files_;
  std::string folder_;
};

}  // namespace k4t
