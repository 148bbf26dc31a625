#!/usr/bin/env bash
# Whole k4t processes on large inputs, measured side by side in one run
# (bench/process_cost: the median wall time of RUNS runs, the largest peak
# resident memory, the median minor page faults), and the goals of reading
# input as ratios:
#   - k4t numbered on the 3 MB numbered file (blocks of 100 lines of 200
#     characters) against cat of it into a file;
#   - standard input ("-", redirected and through a pipe) against the path;
#   - peak memory of every command against 1.5 bytes per input byte + 4 MB.
# Ratios are measured, never asserted: the exit status is 0 unless something
# could not run.
#
#   bench/input_processes.sh [BUILD_DIR]    default: build (bin/k4t, bin/process_cost)
#   RUNS=30 WORK_DIR=/dev/shm bench/input_processes.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
k4t=$build/bin/k4t
cost=$build/bin/process_cost
runs=${RUNS:-20}
for tool in "$k4t" "$cost"; do
  [ -x "$tool" ] || { echo "input_processes.sh: $tool not found (build $build first)" >&2; exit 2; }
done
base=${WORK_DIR:-}
if [ -z "$base" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; else base=${TMPDIR:-/tmp}; fi
fi
work=$(mktemp -d "$base/k4t-input-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# The numbered file: blocks of 100 lines of 200 characters, about 3 MB.
awk 'BEGIN {
  line = ""; for (i = 0; i < 196; i++) line = line substr("abcdefghij", i % 10 + 1, 1)
  print "/*~XSF_LANGUAGE: C/C++*/"
  for (b = 1; b <= 150; b++) {
    printf "/*~A:%d*/\n", b
    for (l = 0; l < 100; l++) printf "x = %s;\n", line
    printf "/*~E:A%d*/\n", b
  }
}' >numbered.k4t
# A legacy file of the same size: a block of 29,000 characters of code among
# lines of tags that the scanner drops.
awk 'BEGIN {
  print "/*~XSF_LANGUAGE: C/C++*/"
  for (i = 0; i < 430000; i++) print "/*~T*/"
  print "/*~A*/"; for (l = 0; l < 145; l++) printf "int v%05d = 1; /* Wert pruefen und weiterrechnen, 200 Zeichen */%130s\n", l, ""
  print "/*~E*/"
}' >legacy.k4t
# The same numbered file with CR LF line ends.
sed 's/$/\r/' numbered.k4t >numbered_crlf.k4t

# field NAME LINE: one figure of a process_cost line
field() { sed -n "s/.*$1=\\([0-9]*\\).*/\\1/p" <<<"$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
goal() {  # LABEL RATIO GOAL DETAIL
  local verdict
  verdict=$(awk -v r="$2" -v g="$3" 'BEGIN { print (r != "n/a" && r <= g) ? "" : "  GOAL MISSED" }')
  printf '%-58s %6sx  (goal <= %s; %s)%s\n' "$1" "$2" "$3" "$4" "$verdict"
}
measure() {  # IN OUT -- COMMAND...: the process_cost line
  local line
  line=$("$cost" "$runs" "$@")
  case $line in *status=0*|*status=1*) ;; *) echo "input_processes.sh: failed: ${*:4}: $line" >&2; exit 2 ;; esac
  echo "$line"
}

size=$(wc -c <numbered.k4t)
echo "== whole processes in $base, median of $runs runs each ($(nproc) cores)"
path=$(measure - out.k4t -- "$k4t" numbered numbered.k4t out.k4t)
cat_run=$(measure numbered.k4t cat.out -- cat)
redirect=$(measure numbered.k4t - -- "$k4t" numbered - out.k4t)
pipe=$(measure - - -- sh -c "cat numbered.k4t | \"$k4t\" numbered - out.k4t")
pipe_path=$(measure - - -- sh -c "cat /dev/null | \"$k4t\" numbered numbered.k4t out.k4t")
crlf=$(measure - out.k4t -- "$k4t" numbered numbered_crlf.k4t out.k4t)
cat_crlf=$(measure numbered_crlf.k4t cat.out -- cat)

w() { field wall_us "$1"; }
f() { field minor_faults "$1"; }
echo
goal "k4t numbered, 3 MB numbered file, vs cat" "$(ratio "$(w "$path")" "$(w "$cat_run")")" 2 \
  "$(w "$path") vs $(w "$cat_run") us; page faults $(f "$path") vs $(f "$cat_run")"
goal "k4t numbered, the same with CR LF, vs cat" "$(ratio "$(w "$crlf")" "$(w "$cat_crlf")")" 2 \
  "$(w "$crlf") vs $(w "$cat_crlf") us; page faults $(f "$crlf") vs $(f "$cat_crlf")"
goal "k4t numbered - < FILE vs k4t numbered FILE" "$(ratio "$(w "$redirect")" "$(w "$path")")" 1.1 \
  "$(w "$redirect") vs $(w "$path") us"
goal "cat FILE | k4t numbered - vs the path (both under sh)" "$(ratio "$(w "$pipe")" "$(w "$pipe_path")")" 1.1 \
  "$(w "$pipe") vs $(w "$pipe_path") us"

echo
echo "peak memory per command (KiB; goal: at most 1.5 bytes per input byte + 4 MB)"
legacy_size=$(wc -c <legacy.k4t)
mkdir -p dest
peak_line() {  # LABEL BYTES COMMAND...
  local label=$1 bytes=$2 line peak limit verdict
  shift 2
  line=$(measure - - -- "$@")
  peak=$(field peak_kib "$line")
  limit=$(( (bytes * 3 / 2 + 4 * 1000 * 1000) / 1024 ))
  verdict=$([ "$peak" -le "$limit" ] && echo "" || echo "  GOAL MISSED")
  printf '%-58s %6s   (limit %s for %s bytes)%s\n' "$label" "$peak" "$limit" "$bytes" "$verdict"
}
peak_line "k4t --version (the floor)" 0 "$k4t" --version
peak_line "k4t prep, 3 MB legacy file" "$legacy_size" "$k4t" prep legacy.k4t out.k4t
peak_line "k4t prep - < 3 MB legacy file" "$legacy_size" sh -c "exec \"$k4t\" prep - out.k4t < legacy.k4t"
peak_line "k4t numbered, 3 MB numbered file" "$size" "$k4t" numbered numbered.k4t out.k4t
peak_line "k4t numbered, 3 MB numbered file, CR LF" "$(wc -c <numbered_crlf.k4t)" "$k4t" numbered numbered_crlf.k4t out.k4t
peak_line "k4t convert, 3 MB legacy file" "$legacy_size" "$k4t" convert --dest dest legacy.k4t
peak_line "k4t convert --numbered-tags, 3 MB numbered file" "$size" "$k4t" convert --numbered-tags --dest dest numbered.k4t
peak_line "k4t check, 3 MB legacy file" "$legacy_size" "$k4t" check legacy.k4t
peak_line "k4t check --numbered-tags, 3 MB numbered file" "$size" "$k4t" check --numbered-tags numbered.k4t
