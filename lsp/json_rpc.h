// JSON-RPC messages as the Language Server Protocol frames them: a header
// ("Content-Length: N", CR LF line ends, a blank line), then N bytes of
// JSON.  Reading never throws: what cannot be read is a result.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace k4t::lsp {

class MessageReader {
 public:
  enum class Got {
    kMessage,   // body holds one message's bytes
    kEnd,       // the input ended (between messages or inside one)
    kTooLarge,  // a message above the limit was skipped
    kNoLength,  // a header without a usable Content-Length was skipped
  };

  // `most`: the largest message taken; a larger one is read past.
  MessageReader(std::FILE* in, size_t most);
  Got Next(std::string& body);

 private:
  // One header line without its line end; false at the end of input.
  bool HeaderLine(std::string& line);
  bool Fill();
  // One read of the input (at most `n` bytes); 0 at its end or on an error.
  size_t ReadSome(char* out, size_t n);
  // Moves up to `n` bytes of the input into `out` (null: drops them);
  // returns how many.
  size_t Take(char* out, size_t n);

  int fd_;  // read unbuffered by the C library: what a pipe has is taken at once
  size_t most_;
  std::unique_ptr<char[]> buffer_{new char[kBuffer]};
  size_t pos_ = 0, len_ = 0;
  static constexpr size_t kBuffer = 64 * 1024;
};

// Writes one framed message and flushes it; false if it could not be written.
bool WriteMessage(std::FILE* out, const nlohmann::json& message);

// Parses a message.  The long strings of a message (a document's text) are
// read by a loop of its own, several times faster than the library's, and
// put into the tree in place; the rest is the library's.  False, and
// `*error` says why, for a text that is no JSON.
bool ParseMessage(std::string_view body, nlohmann::json* message, std::string* error);

}  // namespace k4t::lsp
