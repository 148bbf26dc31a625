// The benchmark binary: Google Benchmark's usual flags, then the ratio block.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <iostream>

#include "bench/bench_ratios.h"

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  k4t::bench::RatioReport report;
  k4t::bench::RegisterTranslatorBenchmarks(report);
  // Colours only on a terminal, so that logs and CI output stay plain.
  const auto options = isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                             : benchmark::ConsoleReporter::OO_Tabular;
  k4t::bench::RecordingReporter reporter(report, options);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::cout.flush();
  report.Print(std::cout);
  benchmark::Shutdown();
  k4t::bench::RemoveScratch();
  return 0;
}
