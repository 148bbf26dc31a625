// JSON-RPC messages as the Language Server Protocol frames them: a header
// ("Content-Length: N", CR LF line ends, a blank line), then N bytes of
// JSON.  Reading never throws: what cannot be read is a result.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/text_store.h"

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
  // The body is read straight into `body` (a large one in pages of its own).
  Got Next(TextStore& body);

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

// The long strings of a parsed message, decoded in its body where they
// lay.  Valid while the body is neither changed nor dropped.
class LongStrings {
 public:
  // Whether `value` (a member "text" of the tree) stands for one of them.
  bool Has(const nlohmann::json& value) const;
  // The text of a string of the tree, long or not.
  std::string_view Text(const nlohmann::json& value) const;
  // The same text in a store of its own.  A document's text that is the
  // message's only long string takes the body's store over (no copy): the
  // body is left empty, and the other texts of the message are gone.
  TextStore Take(const nlohmann::json& value);

 private:
  friend bool ParseMessage(TextStore&, nlohmann::json*, LongStrings*, std::string*);
  TextStore* body_ = nullptr;
  std::vector<std::pair<size_t, size_t>> spans_;  // offset and size of each in the body
};

// Parses a message.  The long strings of a message (a document's text) are
// read by a loop of its own, several times faster than the library's, and
// decoded in place in `body` (unescaping never lengthens a string), the
// first at its start; those of members named "text" stay in the tree as
// stand-ins that `strings` resolves, the others are put into the tree.
// The rest is the library's.  False, and `*error` says why, for a text
// that is no JSON.
bool ParseMessage(TextStore& body, nlohmann::json* message, LongStrings* strings, std::string* error);

}  // namespace k4t::lsp
