// The ratios the benchmarks exist for, computed from the runs of one
// process and printed in one block after them.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace k4t::bench {

class RatioReport {
 public:
  // ns/byte of `run` over ns/byte of `base`; `goal` is the largest good value.
  void TimePerByte(std::string label, std::string run, std::string base, double goal);
  // Time per iteration of `run` over that of `base`.
  void TimeRatio(std::string label, std::string run, std::string base, double goal);
  // One counter of one run, as it is.
  void Counter(std::string label, std::string run, std::string counter);
  // ns/byte of `run` itself against `goal`, with the peers' ns/byte beside.
  void NsPerByte(std::string label, std::string run, std::vector<std::string> peers, double goal);
  // Peak heap of `run` against `per_byte` bytes per input byte + `fixed`.
  void PeakHeap(std::string label, std::string run, double per_byte, double fixed);

  // Keeps the fastest repetition of every benchmark.
  void Record(const benchmark::BenchmarkReporter::Run& run);
  // Prints every ratio; returns how many goals were missed.
  int Print(std::ostream& out) const;

 private:
  struct Entry {
    enum Kind { kPerByte, kTime, kCounter, kNsPerByte, kPeakHeap } kind;
    std::string label, run, base, counter;
    double goal = 0;
    std::vector<std::string> peers = {};
    double fixed = 0;
  };
  struct Best {
    double seconds = 0;  // real time per iteration
    double ns_per_byte = 0;
    std::map<std::string, double> counters;
  };

  std::vector<Entry> entries_;
  std::map<std::string, Best> best_;
};

// The console reporter, passing every run to a RatioReport as well.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  RecordingReporter(RatioReport& report, OutputOptions options)
      : ConsoleReporter(options), report_(report) {}
  void ReportRuns(const std::vector<Run>& runs) override;

 private:
  RatioReport& report_;
};

void RegisterTranslatorBenchmarks(RatioReport& report);
// The generated inputs as files in `directory`, for runs of whole processes.
void WriteInputs(const std::string& directory);
void RemoveScratch();

}  // namespace k4t::bench
