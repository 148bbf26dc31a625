// The language server of K4T files: JSON-RPC over a pair of streams.
// Every change of a document is checked as `k4t check` checks a file, from
// the text in memory, and its diagnostics published; the outline, the
// folding ranges and the quick fixes come from the same parse.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "diagnostics/diagnostic.h"

namespace k4t::lsp {

struct ServerOptions {
  // Every document taken as of this kind; none: told from each text.
  std::optional<TagKind> mode;
  std::string version;  // told to the client at initialize
  // The largest message read (a document's text in it); a larger one is
  // read past and said so on `log`.
  size_t most_message = size_t{1} << 30;
};

// Serves the client on `in` and `out` until it says exit or its input
// ends; `log` takes what the client cannot be told.  Returns the exit
// status: 0 after a shutdown request, 1 otherwise.
int RunServer(std::FILE* in, std::FILE* out, std::FILE* log, const ServerOptions& options);

}  // namespace k4t::lsp
