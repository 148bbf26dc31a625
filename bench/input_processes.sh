#!/usr/bin/env bash
# Whole k4t processes on large inputs, measured side by side in one run
# (bench/process_cost: two commands in turn, the median of the pairs' ratios,
# each one's median wall time and page faults, the largest peak resident
# memory), and the goals of reading input as ratios:
#   - k4t numbered on the 3 MB numbered file (blocks of 100 lines of 200
#     characters) against cat of it into a file, and against a memchr copy
#     that writes CR LF (bench/crlf_copy.cpp);
#   - standard input ("-", redirected and through a pipe) against the path;
#   - peak memory of every command against 1.5 bytes per input byte + 4 MB.
# Ratios are measured, never asserted: the exit status is 0 unless something
# could not run.
#
#   bench/input_processes.sh [BUILD_DIR]    default: build (bin/k4t, bin/process_cost)
#   RUNS=30 WORK_DIR=/dev/shm bench/input_processes.sh
set -euo pipefail

source "$(dirname "$0")/process_setup.sh"
copy=$build/bin/crlf_copy
[ -x "$copy" ] || { echo "input_processes.sh: $copy not found (build $build first)" >&2; exit 2; }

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
echo "== whole processes in $base: $runs pairs of runs each, the two commands in turn ($(nproc) cores)"
# compare LABEL GOAL IN OUT -- A... --vs IN OUT -- B...: the median of the
# pairs' A/B wall times against the goal, the medians and page faults beside.
compare() {
  local label=$1 goal_ratio=$2 lines a b r
  shift 2
  lines=$("$cost" "$runs" "$@")
  a=$(sed -n 1p <<<"$lines") b=$(sed -n 2p <<<"$lines")
  r=$(sed -n 's/ratio=//p' <<<"$lines")
  for line in "$a" "$b"; do
    case $line in *status=0*|*status=1*) ;; *) echo "input_processes.sh: failed: $label: $line" >&2; exit 2 ;; esac
  done
  goal "$label" "$r" "$goal_ratio" \
    "$(field wall_us "$a") vs $(field wall_us "$b") us; page faults $(field minor_faults "$a") vs $(field minor_faults "$b")"
}
echo
compare "k4t numbered, 3 MB numbered file, vs cat" 2 \
  - out.k4t -- "$k4t" numbered numbered.k4t out.k4t --vs numbered.k4t cat.out -- cat
compare "k4t numbered, 3 MB numbered file, vs a memchr copy to CR LF" 1.5 \
  - out.k4t -- "$k4t" numbered numbered.k4t out.k4t --vs - - -- "$copy" numbered.k4t copy.out
compare "k4t numbered, the same with CR LF, vs cat" 2 \
  - out.k4t -- "$k4t" numbered numbered_crlf.k4t out.k4t --vs numbered_crlf.k4t cat.out -- cat
compare "k4t numbered - < FILE vs k4t numbered FILE" 1.1 \
  numbered.k4t - -- "$k4t" numbered - out.k4t --vs - - -- "$k4t" numbered numbered.k4t out.k4t
# Through a pipe, against the same two processes one after the other (cat's
# own work is in both).
compare "cat FILE | k4t numbered - vs cat FILE; k4t numbered FILE" 1.1 \
  - - -- sh -c "cat numbered.k4t | \"$k4t\" numbered - out.k4t" \
  --vs - - -- sh -c "cat numbered.k4t >/dev/null; \"$k4t\" numbered numbered.k4t out.k4t"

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
