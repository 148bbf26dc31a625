// Text streams done by the project itself over binary I/O, the same on every
// OS: CR LF is read as LF, a Ctrl-Z (0x1A) ends the input, a lone CR is an
// ordinary character, every LF written becomes CR LF.  NUL bytes pass through.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"

namespace k4t {

class TextReader {
 public:
  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  Status Open(const std::string& path);  // binary open for reading
  // Standard input, read to its end into memory at once: it may come from
  // the very file that the output names, and opening that would truncate it.
  Status ReadStdin();
  void OpenBytes(std::string bytes);     // raw file bytes held in memory
  bool is_open() const { return file_ != nullptr || in_memory_; }

  // Reads up to `wanted` characters of text into `out`; returns how many.
  // Fewer means end of text (end of file or Ctrl-Z) or a read error.
  size_t Read(char* out, size_t wanted);
  // Appends up to `wanted` characters of text to `out`; fewer at the end of
  // the text.  Fails on a read error.
  Status Append(std::string& out, size_t wanted);
  // The end of the text has been reached (or a read error happened).
  bool ended() const { return ended_; }
  // Appends the rest of the text to `out`.
  Status ReadAll(std::string& out);

  void Close();

 private:
  bool Fill();  // refills raw_; false at end of file or on error

  std::FILE* file_ = nullptr;
  bool in_memory_ = false;
  bool ended_ = false;   // Ctrl-Z seen or end of file reached
  bool failed_ = false;  // a read error happened
  bool drained_ = false; // the file gave a short read: nothing more to fetch
  // The raw bytes not yet delivered are raw_[raw_pos_, raw_len_): they lie in
  // chunk_ (read from the file; left uninitialised, kept for reuse) or in
  // memory_ (OpenBytes).
  std::unique_ptr<char[]> chunk_;
  std::string memory_;
  const char* raw_ = nullptr;
  size_t raw_pos_ = 0;
  size_t raw_len_ = 0;
};

class TextWriter {
 public:
  TextWriter() = default;
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  Status Open(const std::string& path);  // creates or truncates
  void AttachStdout();                   // standard output, flushed by Close()
  // Appends the stored bytes (CR LF line ends) to `*sink` instead of a file;
  // `sink` must outlive the stream.  In-memory runs: tests, fuzzing, benches.
  void AttachMemory(std::string* sink);
  bool is_open() const { return file_ != nullptr || sink_ != nullptr; }

  void Write(std::string_view text);
  void Write(const char* bytes, size_t length) { Write(std::string_view(bytes, length)); }

  // Flushes and closes; reports a write error of the whole life of the stream.
  Status Close();

 private:
  void Flush();

  std::FILE* file_ = nullptr;
  std::string* sink_ = nullptr;
  bool owned_ = false;
  bool failed_ = false;
  std::vector<char> out_;
};

// Whole-file helpers built on the classes above.
Status ReadTextFile(const std::string& path, std::string& text);
Status WriteTextFile(const std::string& path, std::string_view text);

}  // namespace k4t
