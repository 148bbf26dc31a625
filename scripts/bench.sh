#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints every goal with its measured
# figure and the peers beside it (cat, a memchr copy, the text-stream copy):
# both translators in process, whole k4t processes against cat, memory, the
# CLI's scaling and system calls per file, in one block (bench/report.sh);
# then whole processes on large inputs: reading them, standard input, every
# command's peak memory (bench/input_processes.sh).
#
#   scripts/bench.sh               build into build-bench/, then report
#   BENCH_BUILD_DIR=... scripts/bench.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DK4T_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target k4t_bench k4t process_cost crlf_copy batch_copy
"$root/bench/report.sh" "$build"
echo
exec "$root/bench/input_processes.sh" "$build"
