// What `k4t lsp` costs against `k4t check`, measured in one run and told as
// ratios (nothing is asserted):
//   open:      a 14 MB document sent in didOpen until its diagnostics are
//              published, against a `k4t check` process on the same file;
//   keystroke: one character typed into a 3 MB document (didChange) until
//              its diagnostics are published, against a check of that text
//              in this process (FileChecker on the text in memory);
//   memory:    the server's resident size with the 14 MB document open,
//              against the document's size.
// Each figure is the median of RUNS (default 11) rounds.
//   lsp_cost K4T [RUNS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "diagnostics/file_checker.h"
#include "io/text_stream.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Numbered blocks of 100 lines of 200 characters, the last end tag with
// another number (a warning: the whole text is read and reported on).
std::string NumberedText(int blocks) {
  std::string line = "x = ";
  for (int i = 0; i < 190; ++i) line += static_cast<char>('a' + i % 10);
  line += ";\n";
  std::string text = "/*~XSF_LANGUAGE: C/C++*/\n";
  for (int b = 1; b <= blocks; ++b) {
    text += "/*~A:" + std::to_string(b) + "*/\n/*~+:Block " + std::to_string(b) + "*/\n";
    for (int l = 0; l < 100; ++l) text += line;
    text += "/*~E:A" + std::to_string(b == blocks ? b + 1 : b) + "*/\n";
  }
  return text;
}

class Server {
 public:
  explicit Server(const std::string& k4t) {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) std::exit(1);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to[0], 0);
      dup2(from[1], 1);
      close(to[1]);
      close(from[0]);
      execl(k4t.c_str(), k4t.c_str(), "lsp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    in_ = to[1];
    out_ = from[0];
  }
  void Send(const json& message) { SendFramed(Framed(message)); }
  // The bytes a client writes, made before the clock starts.
  static std::string Framed(const json& message) {
    const std::string body = message.dump();
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  void SendFramed(const std::string& framed) {
    for (size_t done = 0; done < framed.size();) {
      const ssize_t n = write(in_, framed.data() + done, framed.size() - done);
      if (n <= 0) std::exit(1);
      done += static_cast<size_t>(n);
    }
  }
  // The next message whose method (or, for "", any answer) is `method`.
  json Until(const std::string& method) {
    for (;;) {
      json m = Next();
      if (method.empty() ? m.contains("id") : m.value("method", "") == method) return m;
    }
  }
  long ResidentKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string word;
    while (status >> word)
      if (word == "VmRSS:") {
        long kib = 0;
        status >> kib;
        return kib;
      }
    return 0;
  }
  int Stop() {
    Send({{"jsonrpc", "2.0"}, {"id", 999}, {"method", "shutdown"}});
    Until("");
    Send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    close(in_);
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  json Next() {
    std::string header;
    while (header.size() < 4 || header.compare(header.size() - 4, 4, "\r\n\r\n") != 0) {
      char c;
      if (read(out_, &c, 1) != 1) std::exit(1);
      header += c;
    }
    const size_t length = std::stoul(header.substr(header.find(':') + 1));
    std::string body(length, '\0');
    for (size_t done = 0; done < length;) {
      const ssize_t n = read(out_, body.data() + done, length - done);
      if (n <= 0) std::exit(1);
      done += static_cast<size_t>(n);
    }
    return json::parse(body);
  }
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
};

json Open(const std::string& uri, const std::string& text) {
  return {{"jsonrpc", "2.0"},
          {"method", "textDocument/didOpen"},
          {"params", {{"textDocument", {{"uri", uri}, {"languageId", "k4t"}, {"version", 1}, {"text", text}}}}}};
}

double CheckProcess(const std::string& k4t, const std::string& path) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execl(k4t.c_str(), k4t.c_str(), "check", "--numbered-tags", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return Since(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lsp_cost K4T [RUNS]\n");
    return 2;
  }
  const std::string k4t = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
  const char* tmp = std::getenv("TMPDIR");
  const std::string path = std::string(tmp ? tmp : "/tmp") + "/lsp_cost_" + std::to_string(getpid()) + ".k4t";

  // Open: 14 MB.
  const std::string large = NumberedText(700);
  std::ofstream(path, std::ios::binary) << large;
  std::vector<double> opened, checked, ratios;
  long resident = 0;
  for (int r = 0; r < runs; ++r) {
    Server server(k4t);
    server.Send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
    server.Until("");
    const std::string open = Server::Framed(Open("file:///large.k4t", large));
    const Clock::time_point start = Clock::now();
    server.SendFramed(open);
    server.Until("textDocument/publishDiagnostics");
    opened.push_back(Since(start));
    resident = std::max(resident, server.ResidentKiB());
    server.Stop();
    checked.push_back(CheckProcess(k4t, path));
    ratios.push_back(opened.back() / checked.back());
  }
  std::remove(path.c_str());
  std::printf("== k4t lsp against k4t check, %d rounds (medians)\n", runs);
  std::printf("open %.1f MB: didOpen to diagnostics %.1f ms, k4t check process %.1f ms: %.2fx (goal <= 1.5x)\n",
              large.size() / 1e6, Median(opened), Median(checked), Median(ratios));
  std::printf("memory with it open: %.1f MB resident for a %.1f MB document: %.2fx its size\n", resident / 1024.0,
              large.size() / 1e6, resident * 1024.0 / static_cast<double>(large.size()));

  // Keystroke: 3 MB, one character typed into its middle each round.
  std::string text = NumberedText(150);
  Server server(k4t);
  server.Send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"capabilities", json::object()}}}});
  server.Until("");
  server.Send(Open("file:///medium.k4t", text));
  server.Until("textDocument/publishDiagnostics");
  k4t::FileChecker checker;
  std::vector<double> typed, in_process, key_ratios;
  const size_t line = 75 * 103;  // in a block's code in the middle
  for (int r = 0; r < runs; ++r) {
    json change = {{"jsonrpc", "2.0"},
                   {"method", "textDocument/didChange"},
                   {"params",
                    {{"textDocument", {{"uri", "file:///medium.k4t"}, {"version", r + 2}}},
                     {"contentChanges",
                      json::array({{{"range", {{"start", {{"line", line}, {"character", 4}}},
                                               {"end", {{"line", line}, {"character", 4}}}}},
                                    {"text", "y"}}})}}}};
    const std::string framed = Server::Framed(change);
    const Clock::time_point start = Clock::now();
    server.SendFramed(framed);
    server.Until("textDocument/publishDiagnostics");
    typed.push_back(Since(start));
    // The same text, checked here.
    size_t at = 0;
    for (size_t l = 0; l < line; ++l) at = text.find('\n', at) + 1;
    text.insert(at + 4, "y");
    const Clock::time_point check_start = Clock::now();
    k4t::TextReader in;
    in.OpenBytes(text);
    const k4t::FileCheck check = checker.Check("medium.k4t", in, k4t::TagKind::kNumbered);
    in_process.push_back(Since(check_start));
    if (check.diagnostics.empty()) return 1;
    key_ratios.push_back(typed.back() / in_process.back());
  }
  const int status = server.Stop();
  std::printf("keystroke in %.1f MB: didChange to diagnostics %.2f ms, check in process %.2f ms: %.2fx (goal <= 1.2x)\n",
              text.size() / 1e6, Median(typed), Median(in_process), Median(key_ratios));
  std::printf("server exit status after shutdown and exit: %d\n", status);
  return 0;
}
