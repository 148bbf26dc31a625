// process_cost: what whole processes cost, as the operating system counts
// it for each finished child (wait4): wall time, peak resident memory and
// minor page faults.  For bench/input_processes.sh.
//
//   process_cost RUNS IN OUT -- COMMAND [ARG...] [--vs IN OUT -- COMMAND [ARG...]]
// runs COMMAND RUNS times (after one run not counted), standard input from
// IN and output to OUT ("-": /dev/null), and prints one line:
//   wall_us=<median> peak_kib=<largest> minor_faults=<median> status=<last exit status>
// With --vs the two commands run in turn (A B A B ...), a line for each, then
//   ratio=<median of the pairs' A/B wall times>
// (pairs keep the ratio meaningful while the machine's load drifts).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Cost {
  long wall_us;
  long peak_kib;
  long minor_faults;
  int status;
};

Cost RunOnce(char** command, const char* in, const char* out) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int input = open(std::string(in) == "-" ? "/dev/null" : in, O_RDONLY);
    const int output = open(std::string(out) == "-" ? "/dev/null" : out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (input < 0 || output < 0) _exit(126);
    dup2(input, 0);
    dup2(output, 1);
    execvp(command[0], command);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  return {static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(end - start).count()),
          usage.ru_maxrss, usage.ru_minflt, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

long Median(std::vector<long> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Command {
  const char* in;
  const char* out;
  std::vector<char*> argv;  // null-terminated
};

// IN OUT -- COMMAND... up to "--vs" or the end; false if malformed.
bool ParseCommand(int& at, int argc, char** argv, Command* command) {
  if (argc - at < 4 || std::string(argv[at + 2]) != "--") return false;
  command->in = argv[at];
  command->out = argv[at + 1];
  for (at += 3; at < argc && std::string(argv[at]) != "--vs"; ++at) command->argv.push_back(argv[at]);
  command->argv.push_back(nullptr);
  return command->argv.size() > 1;
}

struct Tally {
  std::vector<long> walls, faults;
  long peak = 0;
  int status = 0;
  void Add(const Cost& cost) {
    walls.push_back(cost.wall_us);
    faults.push_back(cost.minor_faults);
    peak = std::max(peak, cost.peak_kib);
    status = cost.status;
  }
  void Print() const {
    std::printf("wall_us=%ld peak_kib=%ld minor_faults=%ld status=%d\n", Median(walls), peak, Median(faults),
                status);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<Command> commands(1);
  int at = 2;
  bool ok = argc > 2 && ParseCommand(at, argc, argv, &commands[0]);
  if (ok && at < argc) {
    ++at;  // "--vs"
    commands.emplace_back();
    ok = ParseCommand(at, argc, argv, &commands[1]) && at == argc;
  }
  if (!ok) {
    std::fprintf(stderr, "usage: process_cost RUNS IN OUT -- COMMAND [ARG...] [--vs IN OUT -- COMMAND [ARG...]]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  for (Command& c : commands) RunOnce(c.argv.data(), c.in, c.out);  // warms the page cache and the binary
  std::vector<Tally> tallies(commands.size());
  std::vector<double> ratios;
  for (int i = 0; i < runs; ++i) {
    for (size_t c = 0; c < commands.size(); ++c)
      tallies[c].Add(RunOnce(commands[c].argv.data(), commands[c].in, commands[c].out));
    if (commands.size() == 2)
      ratios.push_back(static_cast<double>(tallies[0].walls.back()) / std::max(1L, tallies[1].walls.back()));
  }
  for (const Tally& t : tallies) t.Print();
  if (!ratios.empty()) {
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio=%.2f\n", ratios[ratios.size() / 2]);
  }
  return 0;
}
