/*
 * Keeps the fastest result of each benchmark and compares it with limits registered beforehand.
 * The registering methods only store names and goals; RecordingReporter hands finished runs to
 * Record, which files them by benchmark name, and Print joins the two by looking those names up.
 * Print therefore has something to show only after the benchmarks have run, and the names given at
 * registration must match the recorded ones exactly. An entry whose run or needed base was not
 * recorded is printed as n/a.
 */
#include "bench/bench_ratios.h"

#include <cstdio>

namespace k4t::bench {

void RatioReport::TimePerByte(std::string label, std::string run, std::string base, double goal) {
  // The initialisers here and below follow the field order of Entry: kind, label, run, base,
  // counter, goal, peers, fixed. A field added in the middle would shift them.
  entries_.push_back({Entry::kPerByte, std::move(label), std::move(run), std::move(base), {}, goal});
}

void RatioReport::TimeRatio(std::string label, std::string run, std::string base, double goal) {
  entries_.push_back({Entry::kTime, std::move(label), std::move(run), std::move(base), {}, goal});
}

void RatioReport::Counter(std::string label, std::string run, std::string counter) {
  entries_.push_back({Entry::kCounter, std::move(label), std::move(run), {}, std::move(counter), 0});
}

void RatioReport::NsPerByte(std::string label, std::string run, std::vector<std::string> peers,
                            double goal) {
  entries_.push_back({Entry::kNsPerByte, std::move(label), std::move(run), {}, {}, goal, std::move(peers)});
}

void RatioReport::PeakHeap(std::string label, std::string run, double per_byte, double fixed) {
  // goal carries the bytes allowed per input byte for this kind, not a ratio; Print adds fixed to
  // its product with the input size.
  entries_.push_back({Entry::kPeakHeap, std::move(label), std::move(run), {}, {}, per_byte, {}, fixed});
}

void RatioReport::Record(const benchmark::BenchmarkReporter::Run& run) {
  // Aggregates (mean, median), failed runs and runs without iterations are left out; the last
  // would divide by zero below.
  if (run.run_type != benchmark::BenchmarkReporter::Run::RT_Iteration || run.error_occurred ||
      run.iterations == 0)
    return;
  const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
  std::string name = run.run_name.str();
  // UseRealTime makes the library append this to the name. It is cut off so that
  // legacy_file/29998/real_time is found as legacy_file/29998, the way entries name it.
  const std::string suffix = "/real_time";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.resize(name.size() - suffix.size());
  auto found = best_.find(name);
  // Time and counters are replaced together, so all figures of a benchmark stem from one
  // repetition; on a tie the earlier one stays.
  if (found != best_.end() && found->second.seconds <= seconds) return;
  Best best;
  best.seconds = seconds;
  for (const auto& [key, counter] : run.counters) best.counters[key] = counter.value;
  const auto bytes = best.counters.find("input_bytes");
  // 0.003 s for 3,000,000 bytes gives 1 ns/byte. A benchmark that sets no input_bytes gets 0.
  best.ns_per_byte = bytes != best.counters.end() && bytes->second > 0 ? seconds * 1e9 / bytes->second : 0;
  best_[name] = best;
}

int RatioReport::Print(std::ostream& out) const {
  int missed = 0;
  char line[512];
  out << "\n==== K4T benchmark ratios (fastest repetition of each run, one process) ====\n";
  for (const Entry& e : entries_) {
    const auto run = best_.find(e.run);
    const auto base = best_.find(e.base);
    // These kinds leave base empty, so a failed lookup of it must not turn them into n/a.
    const bool alone = e.kind == Entry::kCounter || e.kind == Entry::kNsPerByte || e.kind == Entry::kPeakHeap;
    // An n/a entry is not counted as a missed goal.
    if (run == best_.end() || (!alone && base == best_.end())) {
      std::snprintf(line, sizeof line, "%-78s  n/a (not run)\n", e.label.c_str());
      out << line;
      continue;
    }
    if (e.kind == Entry::kCounter) {
      const auto c = run->second.counters.find(e.counter);
      std::snprintf(line, sizeof line, "%-78s %7.2f\n", e.label.c_str(),
                    c == run->second.counters.end() ? 0.0 : c->second);
      out << line;
      continue;
    }
    if (e.kind == Entry::kNsPerByte) {
      const double a = run->second.ns_per_byte;
      std::string peers;
      for (const std::string& peer : e.peers) {
        const auto p = best_.find(peer);
        char one[160];
        // Peers are shown for comparison only and do not affect the verdict; one that was not run
        // appears as 0.
        std::snprintf(one, sizeof one, "; %s %.3g", peer.c_str(), p == best_.end() ? 0.0 : p->second.ns_per_byte);
        peers += one;
      }
      const bool ok = a <= e.goal;
      if (!ok) ++missed;
      std::snprintf(line, sizeof line, "%-78s %7.3g ns/byte  (goal <= %g%s)%s\n", e.label.c_str(), a,
                    e.goal, peers.c_str(), ok ? "" : "  GOAL MISSED");
      out << line;
      continue;
    }
    if (e.kind == Entry::kPeakHeap) {
      const auto peak = run->second.counters.find("peak_heap_bytes");
      const auto bytes = run->second.counters.find("input_bytes");
      const double a = peak == run->second.counters.end() ? 0 : peak->second;
      const double n = bytes == run->second.counters.end() ? 0 : bytes->second;
      // With 1.5 bytes per byte, 3,000,000 input bytes and 4 MiB fixed, the limit is 8,694,304
      // bytes, printed as 8.29 MiB.
      const double limit = e.goal * n + e.fixed;
      const bool ok = a <= limit;
      if (!ok) ++missed;
      std::snprintf(line, sizeof line, "%-78s %7.2f MiB  (goal <= %.2f MiB: %g bytes/byte + %.0f MiB)%s\n",
                    e.label.c_str(), a / 1048576, limit / 1048576, e.goal, e.fixed / 1048576,
                    ok ? "" : "  GOAL MISSED");
      out << line;
      continue;
    }
    double ratio, a, b;
    const char* unit;
    if (e.kind == Entry::kPerByte) {
      a = run->second.ns_per_byte;
      b = base->second.ns_per_byte;
      unit = "ns/byte";
    } else {
      a = run->second.seconds * 1e6;
      b = base->second.seconds * 1e6;
      unit = "us";
    }
    // 3 against 2 ns/byte gives 1.50x, which still meets a goal of 1.5. A base of zero yields 0
    // instead of a division by zero.
    ratio = b > 0 ? a / b : 0;
    const bool ok = ratio <= e.goal;
    if (!ok) ++missed;
    std::snprintf(line, sizeof line, "%-78s %7.2fx  (%.3g vs %.3g %s; goal <= %gx)%s\n",
                  e.label.c_str(), ratio, a, b, unit, e.goal, ok ? "" : "  GOAL MISSED");
    out << line;
  }
  out << "===========================================================================\n";
  return missed;
}

void RecordingReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) report_.Record(run);
  ConsoleReporter::ReportRuns(runs);
}

}  // namespace k4t::bench
