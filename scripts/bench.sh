#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints the speed and memory ratios of
# both translators and the CLI scaling in one block (bench/report.sh).
#
#   scripts/bench.sh               build into build-bench/, then report
#   BENCH_BUILD_DIR=... scripts/bench.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DK4T_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target k4t_bench k4t
exec "$root/bench/report.sh" "$build"
