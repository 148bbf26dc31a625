// Text streams done by the project itself over binary I/O, the same on every
// OS: CR LF is read as LF, a Ctrl-Z (0x1A) ends the input, a lone CR is an
// ordinary character, every LF written becomes CR LF.  NUL bytes pass through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/status.h"
#include "io/opened_file.h"
#include "io/services.h"

namespace k4t {

class TextReader {
 public:
  // Files are opened through `files`.
  explicit TextReader(FileSystem& files = SystemServices().files) : files_(files) {}
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  Status Open(const std::string& path);  // binary open for reading
  // Standard input, read as the text is needed like a file, in binary mode
  // by `console`.  Its first chunk is read here, so that an input that
  // cannot be read at all (a directory) fails before the output is opened.
  Status ReadStdin(Console& console = SystemServices().console);
  void OpenBytes(std::string bytes);     // raw file bytes held in memory
  // The same bytes read where they are, not copied: they must stay in
  // place, unchanged, until the reader is closed (an editor's document).
  void OpenView(std::string_view bytes);
  bool is_open() const { return file_ != nullptr || in_memory_; }
  // The open file (null for bytes in memory).
  std::FILE* file() const { return file_; }
  // What an output made from this input is checked against.
  OutputSource source() const {
    return opened_.identified ? OutputSource(file_, opened_.identity) : OutputSource(file_);
  }

  // Reads up to `wanted` characters of text into `out`; returns how many.
  // Fewer means end of text (end of file or Ctrl-Z) or a read error.
  size_t Read(char* out, size_t wanted);
  // Up to `wanted` characters from the front of what is still unread, left
  // there for the next Read: a test of a file's start and its translation
  // share one read (a pipe can be read only once).
  size_t Peek(char* out, size_t wanted);
  // The size of the file being read when it is a regular file (more than
  // its text when it has CR LF line ends), as of its opening; false for
  // anything else.
  bool RegularFileSize(uint64_t* bytes) const;
  // True once a read error has happened.
  bool read_failed() const { return failed_; }
  // The errno of that read error (0 if none).
  int read_error() const { return error_; }
  // The text ended at a Ctrl-Z rather than at the end of the file.
  bool ended_at_ctrl_z() const { return ctrl_z_; }
  // Decodes up to `room` characters of text into `out` and says how many in
  // *got; none only at the end of the text.  A large room is read into
  // straight from the file (no copy).  A failure says only the reason.
  Status ReadInto(char* out, size_t room, size_t* got);
  // Everything has been read: the end of the text (or a read error) was
  // reached and nothing peeked is left.
  bool ended() const { return ended_ && peeked_.empty(); }
  // Appends the rest of the text to `out`; a failure says only the reason.
  Status ReadAll(std::string& out);

  void Close();

 private:
  bool Fill();  // refills raw_; false at end of file or on error
  // fread of the file that notes its end and its error.
  size_t ReadFile(char* out, size_t bytes);
  // Read; without `refill` only what is buffered (the peeked text, the
  // bytes left in the raw chunk).
  size_t ReadBuffered(char* out, size_t wanted, bool refill);
  // Read without the peeked text; without `refill` only the raw chunk.
  size_t Decode(char* out, size_t wanted, bool refill);
  // Reads `room` bytes from the file into `out` and decodes them there.
  size_t ReadDirect(char* out, size_t room);

  FileSystem& files_;
  std::FILE* file_ = nullptr;
  bool owns_file_ = false;  // false for standard input
  bool in_memory_ = false;
  bool ended_ = false;   // Ctrl-Z seen or end of file reached
  bool ctrl_z_ = false;  // ended by a Ctrl-Z
  bool failed_ = false;  // a read error happened
  int error_ = 0;        // errno of the read error
  bool drained_ = false; // the file gave a short read: nothing more to fetch
  // A regular file that is not empty is read up to its size as of its
  // opening and no further, so no read is spent on finding its end (one
  // that grows meanwhile is read as it was; one that shrinks ends short).
  bool sized() const { return opened_.regular && opened_.size > 0; }
  OpenedFileStatus opened_;  // as of the opening
  uint64_t unread_ = 0;      // when sized(): how much of the size no read has fetched yet
  // The raw bytes not yet delivered are raw_[raw_pos_, raw_len_): they lie in
  // chunk_ (read from the file; left uninitialised, kept for reuse) or in
  // memory_ (OpenBytes).
  std::unique_ptr<char[]> chunk_;
  std::string memory_;
  size_t view_size_ = 0;  // OpenView: the size of the bytes read in place
  const char* raw_ = nullptr;
  size_t raw_pos_ = 0;
  size_t raw_len_ = 0;
  std::string peeked_;  // decoded text that Peek took and Read has not given out
};

class TextWriter {
 public:
  // Outputs are made, and the reasons of failed writes told, by `files`.
  explicit TextWriter(FileSystem& files = SystemServices().files) : files_(files) {}
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Writes to a new file that Close puts in place of `path` only once
  // everything is written; until then `path` stays as it was.  A device or
  // pipe (not a regular file) is written in place.  With `input` (what the
  // text is read from), an output whose name is that file is
  // refused ("output file is the input file in PATH"), on opening and again
  // when it is put in place.
  Status Open(const std::string& path, const OutputSource& input = OutputSource());
  // Standard output, in binary mode by `console`, flushed by Close().
  void AttachStdout(Console& console = SystemServices().console);
  // Appends the stored bytes (CR LF line ends) to `*sink` instead of a file;
  // `sink` must outlive the stream.  In-memory runs: tests, fuzzing, benches.
  void AttachMemory(std::string* sink);
  // Takes the bytes and keeps none: a run whose output nobody reads (check).
  void AttachDiscard();
  bool is_open() const { return file_ != nullptr || output_ != nullptr || sink_ != nullptr; }

  void Write(std::string_view text);
  void Write(const char* bytes, size_t length) { Write(std::string_view(bytes, length)); }

  // Flushes and closes; reports a write error of the whole life of the
  // stream ("write error in PATH: reason").  A file is put in place only
  // when all went well; otherwise it is dropped.
  Status Close();
  // Closes without putting the output in place: the old file (or none) stays.
  void Discard();

 private:
  void Flush();
  void Fail(int error);  // keeps the first failure's reason

  FileSystem& files_;
  std::unique_ptr<OutputFile> output_;  // a file output until Close
  std::FILE* file_ = nullptr;           // standard output
  std::string* sink_ = nullptr;
  bool discard_ = false;      // sink_ is discarded_, which stays empty
  std::string discarded_;
  bool failed_ = false;
  int error_ = 0;           // errno of the first failure
  std::string target_;      // the path the output is meant for
  std::unique_ptr<char[]> out_;  // encoded bytes not yet written: [0, out_used_)
  size_t out_used_ = 0;
};

// Standard output is written by a TextWriter and by the program's own
// prints alike.  The reason of the first write to it that failed is kept,
// taken as that write fails: stdio drops what a failed write held, so that
// a later fflush has nothing to write and succeeds, and errno is anybody's
// by then.  0 while no write has failed.
int StandardOutputError();
// Keeps `error` as that reason, unless one is kept already.
void KeepStandardOutputError(int error);

// Whole-file helpers built on the classes above.
Status ReadTextFile(const std::string& path, std::string& text, FileSystem& files = SystemServices().files);
Status WriteTextFile(const std::string& path, std::string_view text, FileSystem& files = SystemServices().files);

}  // namespace k4t
