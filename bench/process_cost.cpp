// process_cost: what whole processes cost, as the operating system counts
// it for each finished child (wait4): wall time, peak resident memory and
// minor page faults.  For bench/input_processes.sh.
//
//   process_cost RUNS IN OUT -- COMMAND [ARG...]
// runs COMMAND RUNS times (after one run not counted), standard input from
// IN and output to OUT ("-": /dev/null), and prints one line:
//   wall_us=<median> peak_kib=<largest> minor_faults=<median> status=<last exit status>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::string(argv[4]) != "--") {
    std::fprintf(stderr, "usage: process_cost RUNS IN OUT -- COMMAND [ARG...]\n");
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  char** command = argv + 5;
  RunOnce(command, argv[2], argv[3]);  // warms the page cache and the binary
  std::vector<long> walls, faults;
  long peak = 0;
  int status = 0;
  for (int i = 0; i < runs; ++i) {
    const Cost cost = RunOnce(command, argv[2], argv[3]);
    walls.push_back(cost.wall_us);
    faults.push_back(cost.minor_faults);
    peak = std::max(peak, cost.peak_kib);
    status = cost.status;
  }
  std::printf("wall_us=%ld peak_kib=%ld minor_faults=%ld status=%d\n", Median(walls), peak, Median(faults),
              status);
  return 0;
}
