#!/usr/bin/env bash
# Runs the translator benchmarks, whole k4t processes against cat, the CLI's
# scaling and the batch against cp (bench/convert-vs-cp.sh, with its system
# calls per output), and prints every goal in one block.  Ratios are measured, never asserted: the exit
# status is 0 unless something could not run at all.
#
#   bench/report.sh [BUILD_DIR]     default: build-bench (scripts/bench.sh makes it)
#   BENCH_REPETITIONS=5 CLI_FILES=2000 CLI_ROUNDS=5 PROCESS_RUNS=20 K4T=/path/to/k4t bench/report.sh
# (system calls are counted with strace when it is installed)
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

# ---- whole processes: k4t against cat on the same file ---------------------
# In CLI_DIR (default /dev/shm when it exists, else TMPDIR), like the CLI runs.
cli_root=${CLI_DIR:-}
if [ -z "$cli_root" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then cli_root=/dev/shm; else cli_root=${TMPDIR:-/tmp}; fi
fi
process_work=$(mktemp -d "$cli_root/k4t-report-process.XXXXXX")
trap 'rm -rf "$work" "$process_work"' EXIT
inputs=$process_work/inputs
"$bench" --write-inputs "$inputs"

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

# Fastest of $rounds rounds of $per_round runs each, in microseconds per run:
# a round amortises the clock reads over runs of a few milliseconds.  The
# command's standard output goes to the file $to (cat writes its copy there,
# as k4t writes its translation).
per_round=${PROCESS_RUNS:-20}
to=/dev/null
best_us_per_run() {
  local best=
  for _ in $(seq "$rounds"); do
    local start end
    start=$(now)
    for _ in $(seq "$per_round"); do "$@" >"$to" 2>/dev/null || true; done
    end=$(now)
    local us=$(( (end - start) / 1000 / per_round ))
    if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
  done
  echo "$best"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
goal_line() {  # LABEL FIGURE GOAL PEERS: the figure's verdict against "<= GOAL"
  local verdict
  verdict=$(awk -v r="$2" -v g="$3" 'BEGIN { print (r != "n/a" && r <= g) ? "" : "  GOAL MISSED" }')
  printf '%-62s %7s   (goal <= %s; %s)%s\n' "$1" "$2" "$3" "$4" "$verdict"
}

process_block=""
if [ -n "$k4t" ]; then
  out=$process_work/process.out
  echo "== whole processes in $cli_root: k4t vs cat into a file, fastest of $rounds rounds of $per_round runs"
  n_file=$inputs/numbered_14999x200.k4t
  l_file=$inputs/legacy_29998.k4t
  n_us=$(best_us_per_run "$k4t" numbered "$n_file" "$out")
  n_cat=$(to=$out best_us_per_run cat "$n_file")
  l_us=$(best_us_per_run "$k4t" prep "$l_file" "$out")
  l_cat=$(to=$out best_us_per_run cat "$l_file")
  s_us=$(best_us_per_run "$k4t" numbered "$inputs/numbered_1000.k4t" "$out")
  s_cat=$(to=$out best_us_per_run cat "$inputs/numbered_1000.k4t")
  # What the fast engine decides in the same pass: an error, and check.
  e_file=$inputs/numbered_14999x200_error_last.k4t
  err_us=$(best_us_per_run "$k4t" numbered "$e_file" "$out")
  check_us=$(best_us_per_run "$k4t" check --numbered-tags "$e_file")
  process_block=$(
    goal_line "process: k4t numbered, 3 MB file, x cat" "$(ratio "$n_us" "$n_cat")" 2 \
      "k4t $n_us us, cat $n_cat us"
    goal_line "process: k4t prep, 29,998 chars, x cat" "$(ratio "$l_us" "$l_cat")" 1.2 \
      "k4t $l_us us, cat $l_cat us"
    goal_line "process: numbered, error in the last line, x accepted" "$(ratio "$err_us" "$n_us")" 1.5 \
      "$err_us us, accepted $n_us us"
    goal_line "process: check on that file, x numbered on it" "$(ratio "$check_us" "$err_us")" 1.5 \
      "check $check_us us, numbered $err_us us"
    printf '%-62s %7s   (k4t %s us, cat %s us)\n' "process: k4t numbered, 1 KB file, x cat" \
      "$(ratio "$s_us" "$s_cat")" "$s_us" "$s_cat"
  )
fi

cli_block=""
if [ -z "$k4t" ]; then
  cli_block="CLI scaling: skipped, no k4t binary (looked in $build/bin and $root/build/bin; set K4T=...)"
else
  cli_work=$(mktemp -d "$cli_root/k4t-report-cli.XXXXXX")
  trap 'rm -rf "$work" "$process_work" "$cli_work"' EXIT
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
  cli_block=$(
    printf '%-78s %7s\n' "CLI: cp of $files files (ms)" "$cp_ms"
    for n in "${jobs_list[@]}"; do
      slower=$(awk -v a="${ms[$n]}" -v b="${ms[1]}" 'BEGIN { print (a <= b) ? "" : "  GOAL MISSED (slower than --jobs 1)" }')
      printf '%-78s %7s   speed-up over --jobs 1: %sx%s\n' "CLI: k4t convert --jobs $n, $files files (ms)" "${ms[$n]}" "$(ratio "${ms[1]}" "${ms[$n]}")" "$slower"
    done
  )
  # The batch against cp on files of about 2 KB, into an empty folder and over
  # existing files, and its system calls per output: in one place.
  echo "== k4t convert --jobs 1 vs cp (bench/convert-vs-cp.sh)"
  cp_block=$(WORK_DIR=$cli_root FILES=$files "$root/bench/convert-vs-cp.sh" "$k4t" | tee /dev/stderr | sed -n '/vs cp, /,$p')
fi

echo
echo "$ratios" | sed '$d'
[ -n "$process_block" ] && echo "$process_block"
echo "$cli_block"
[ -n "${cp_block:-}" ] && echo "$cp_block"
echo "==========================================================================="
