// k4t lsp: the language server over standard input and output (lsp/).
#include "cli/cli.h"

#ifdef K4T_HAVE_LSP
#include <cstdio>

#include "lsp/server.h"
#endif

namespace k4t::cli {

int RunLsp(const CommandLine& line, const Services& services) {
  if (line.Has("--numbered-tags") && line.Has("--legacy-tags"))
    return UsageError("lsp", "--numbered-tags and --legacy-tags exclude each other");
#ifdef K4T_HAVE_LSP
  lsp::ServerOptions options;
  if (line.Has("--numbered-tags")) options.mode = TagKind::kNumbered;
  if (line.Has("--legacy-tags")) options.mode = TagKind::kLegacy;
  options.version = K4T_VERSION;
  // The protocol counts bytes: no line-end translation on either stream.
  services.console.SetBinaryMode(stdin);
  services.console.SetBinaryMode(stdout);
  return lsp::RunServer(stdin, stdout, stderr, options);
#else
  (void)services;
  std::fputs("k4t: lsp: this build has no language server; use the k4t of a native Linux build\n", stderr);
  return 1;
#endif
}

}  // namespace k4t::cli
