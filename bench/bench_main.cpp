// The benchmark binary: Google Benchmark's usual flags, then the ratio block.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <iostream>
#include <string>

#include "bench/bench_ratios.h"

int main(int argc, char** argv) {
  // k4t_bench --write-inputs DIR: the inputs as files, for bench/report.sh.
  if (argc == 3 && std::string(argv[1]) == "--write-inputs") {
    k4t::bench::WriteInputs(argv[2]);
    return 0;
  }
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
