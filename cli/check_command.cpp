// k4t check [--numbered-tags] [--format text|json] [--files-from LIST [-0]]
// [--stdin-filename NAME] FILE...: whether each file would convert, and where
// and why not ("-": standard input, named NAME).  Writes nothing but the
// report.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "cli/pipe_streams.h"
#include "cli/quoting.h"
#include "common/text_stream.h"
#include "diagnostics/file_checker.h"
#include "diagnostics/messages.h"
#include "diagnostics/report_format.h"

namespace k4t::cli {
namespace {

struct CheckOptions {
  TagKind mode = TagKind::kLegacy;
  bool json = false;
  bool nul_separated = false;
  std::vector<std::string> lists;  // --files-from, "-" for standard input
  std::vector<std::string> files;  // "-": standard input
  std::string stdin_name = "<stdin>";  // --stdin-filename
};

// "--name=value" or "--name value"; false when the value is missing.
bool OptionValue(const Args& args, size_t& i, const std::string& name, std::string* value) {
  const std::string& a = args[i];
  if (a.size() > name.size() && a.compare(0, name.size(), name) == 0 && a[name.size()] == '=') {
    *value = a.substr(name.size() + 1);
    return true;
  }
  if (a != name) return false;
  if (i + 1 >= args.size()) return false;
  *value = args[++i];
  return true;
}

bool IsOption(const std::string& a, const std::string& name) {
  return a == name || a.compare(0, name.size() + 1, name + "=") == 0;
}

// Reads the options; an empty string on success, else the usage error.
std::string ParseOptions(const Args& args, CheckOptions& options) {
  bool only_files = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string value;
    if (only_files || a.empty() || a[0] != '-' || a == "-") {
      options.files.push_back(a);
    } else if (a == "--") {
      only_files = true;
    } else if (a == "--numbered-tags") {
      options.mode = TagKind::kNumbered;
    } else if (a == "-0" || a == "--null") {
      options.nul_separated = true;
    } else if (IsOption(a, "--format")) {
      if (!OptionValue(args, i, "--format", &value)) return "--format needs text or json";
      if (value != "text" && value != "json") return "--format takes text or json, not '" + value + "'";
      options.json = value == "json";
    } else if (IsOption(a, "--stdin-filename")) {
      if (!OptionValue(args, i, "--stdin-filename", &value) || value.empty())
        return "--stdin-filename needs a NAME";
      options.stdin_name = value;
    } else if (IsOption(a, "--files-from")) {
      if (!OptionValue(args, i, "--files-from", &value) || value.empty())
        return "--files-from needs a LIST (a file, or - for standard input)";
      options.lists.push_back(value);
    } else {
      return "check: unknown option '" + a + "'";
    }
  }
  if (options.files.empty() && options.lists.empty()) return "check needs a FILE or --files-from LIST";
  // Standard input can be read once: as one file or as the list.
  size_t stdin_uses = static_cast<size_t>(std::count(options.files.begin(), options.files.end(), "-"));
  stdin_uses += static_cast<size_t>(std::count(options.lists.begin(), options.lists.end(), "-"));
  if (stdin_uses > 1) return "check reads standard input once: name - as one FILE or as the LIST";
  return {};
}

// The paths of a list: one a line (a CR before the line feed is dropped),
// or NUL-separated; empty entries are skipped.
Status ReadList(const std::string& list, bool nul_separated, std::vector<std::string>& files) {
  std::string bytes;
  std::FILE* f = list == "-" ? stdin : std::fopen(list.c_str(), "rb");
  if (!f) return Status::Fail("cannot open the list " + list + ": " + std::strerror(errno));
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
  const bool failed = std::ferror(f) != 0;
  if (f != stdin) std::fclose(f);
  if (failed) return Status::Fail("cannot read the list " + list);
  const char separator = nul_separated ? '\0' : '\n';
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find(separator, at);
    if (end == std::string::npos) end = bytes.size();
    std::string path = bytes.substr(at, end - at);
    if (!nul_separated && !path.empty() && path.back() == '\r') path.pop_back();
    if (!path.empty()) files.push_back(std::move(path));
    at = end + 1;
  }
  return Status::Ok();
}

}  // namespace

int RunCheck(const Args& args) {
  CheckOptions options;
  if (std::string error = ParseOptions(args, options); !error.empty()) return UsageError(error);
  for (const std::string& list : options.lists) {
    if (Status read = ReadList(list, options.nul_separated, options.files); !read) {
      Print(stderr, "k4t: %s\n", read.message.c_str());
      return kUsageError;
    }
  }

  FileChecker checker;
  size_t failed = 0;
  for (const std::string& path : options.files) {
    FileCheck check;
    if (path == "-") {
      TextReader in;
      if (Status opened = OpenInput(path, in); !opened) {
        check.path = options.stdin_name;
        check.mode = options.mode;
        Diagnostic unread;
        unread.message = messages::CannotRead(opened.message);
        check.diagnostics.push_back(std::move(unread));
      } else {
        check = checker.Check(options.stdin_name, in, options.mode);
      }
    } else {
      check = checker.Check(path, options.mode);
    }
    if (!check.converts) ++failed;
    const std::string report =
        options.json ? FormatJson(check) : FormatText(QuotedForShell(check.path), check.diagnostics);
    PrintText(stdout, report);
  }
  // The summary keeps standard output pure JSON lines in the JSON form.
  const std::string summary = messages::Summary(failed, options.files.size());
  Print(options.json ? stderr : stdout, "%s\n", summary.c_str());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    Print(stderr, "k4t: cannot write the report to standard output\n");
    return 1;
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace k4t::cli
