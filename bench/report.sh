#!/usr/bin/env bash
# Runs the translator benchmarks and the CLI scaling measurement and prints
# all ratios in one block.  Ratios are measured, never asserted: the exit
# status is 0 unless something could not run at all.
#
#   bench/report.sh [BUILD_DIR]     default: build-bench (scripts/bench.sh makes it)
#   BENCH_REPETITIONS=5 CLI_FILES=2000 CLI_ROUNDS=5 K4T=/path/to/k4t bench/report.sh
#
# The CLI runs work in CLI_DIR (default /dev/shm when it exists, else TMPDIR):
# on a disk, writing back 2,000 files dominates and varies from run to run,
# hiding what the tool itself costs.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
bench=$build/bin/k4t_bench
repetitions=${BENCH_REPETITIONS:-3}
files=${CLI_FILES:-2000}
rounds=${CLI_ROUNDS:-5}
cores=$(nproc)

[ -x "$bench" ] || { echo "report.sh: $bench not found (build with scripts/bench.sh)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/k4t-report.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "== translator benchmarks ($bench, $repetitions repetitions)"
"$bench" --benchmark_repetitions="$repetitions" | tee "$work/bench.log"
ratios=$(sed -n '/^==== K4T benchmark ratios/,/^=====/p' "$work/bench.log")

# ---- CLI scaling ----------------------------------------------------------
k4t=${K4T:-}
if [ -z "$k4t" ]; then
  for candidate in "$build/bin/k4t" "$root/build/bin/k4t"; do
    if [ -x "$candidate" ]; then k4t=$candidate; break; fi
  done
fi

now() { date +%s%N; }
# Fastest of $rounds runs of the command, in milliseconds.
best_ms() {
  local best=
  for _ in $(seq "$rounds"); do
    local start end
    start=$(now)
    "$@" >/dev/null 2>"$work/stderr" || { echo "report.sh: failed: $*" >&2; cat "$work/stderr" >&2; exit 2; }
    end=$(now)
    local ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

cli_block=""
if [ -z "$k4t" ]; then
  cli_block="CLI scaling: skipped, no k4t binary (looked in $build/bin and $root/build/bin; set K4T=...)"
else
  cli_root=${CLI_DIR:-}
  if [ -z "$cli_root" ]; then
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then cli_root=/dev/shm; else cli_root=${TMPDIR:-/tmp}; fi
  fi
  cli_work=$(mktemp -d "$cli_root/k4t-report-cli.XXXXXX")
  trap 'rm -rf "$work" "$cli_work"' EXIT
  echo "== CLI scaling: $files small files in $cli_root, $k4t, fastest of $rounds"
  work_cli=$cli_work
  mkdir -p "$work_cli/in" "$work_cli/out" "$work_cli/cp"
  for i in $(seq 1 "$files"); do
    printf '/*~XSF_LANGUAGE: C/C++*/\n/*~F*/\nint funktion_%d(int a)\n/*~-*/\n{\n   /*~A*/\n   /*~+:Wert %d pruefen*/\n   if (a > %d) /* zu gross */\n      a = %d;\n   /*~E*/\n   /*~K*/\n   /*~+:Ergebnis*/\n   return a;\n}\n/*~E*/\n' \
      "$i" "$i" "$i" "$i" >"$work_cli/in/datei_$i.k4t"
  done
  inputs=("$work_cli"/in/*.k4t)
  declare -A ms
  jobs_list=()
  for n in 1 2 4 "$cores"; do
    [ -n "${ms[$n]:-}" ] && continue
    jobs_list+=("$n")
    ms[$n]=$(best_ms "$k4t" convert --dest "$work_cli/out" --jobs "$n" "${inputs[@]}")
  done
  cp_ms=$(best_ms cp "${inputs[@]}" "$work_cli/cp/")
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
  cli_block=$(
    printf '%-78s %7s\n' "CLI: cp of $files files (ms)" "$cp_ms"
    for n in "${jobs_list[@]}"; do
      printf '%-78s %7s   speed-up over --jobs 1: %sx\n' "CLI: k4t convert --jobs $n, $files files (ms)" "${ms[$n]}" "$(ratio "${ms[1]}" "${ms[$n]}")"
    done
    r=$(ratio "${ms[1]}" "$cp_ms")
    verdict=$(awk -v r="$r" 'BEGIN { print (r != "n/a" && r <= 2.0) ? "" : "  GOAL MISSED" }')
    printf '%-78s %7sx  (goal <= 2x)%s\n' "CLI: k4t convert --jobs 1 vs cp" "$r" "$verdict"
  )
fi

echo
echo "$ratios" | sed '$d'
echo "$cli_block"
echo "==========================================================================="
