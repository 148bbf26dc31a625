#!/usr/bin/env bash
# What `k4t check` costs against the conversion of the same file, whole
# processes side by side in one run (bench/process_cost: the two commands in
# turn, the median of the pairs' ratios):
#   - an accepted file: check <= 1.1x its conversion (legacy and numbered);
#   - a failing file (its last block never closed, so the whole text is read
#     and every line that could hold a tag is looked at): check <= 1.5x.
# The large files are about 3 MB; the large legacy one is mostly lines of
# tags (the worst case for looking at lines), the small one a legacy file
# as they are (the stack bounds a legacy file to 29,998 characters of text).  Ratios
# are measured, never asserted: the exit status is 0 unless something could
# not run.
#
#
# Then what the diagnostics that prep, numbered and convert print by default
# cost an accepted file: each command against the same with --quiet (no
# listener at all) and, with BASELINE_K4T set to a k4t built before them,
# against that one: prep and numbered on the accepted files above and on a
# 29 KB file, convert --jobs 1 on 2,000 of those: goal <= 1.05x.
#
#   bench/check_cost.sh [BUILD_DIR]    default: build (bin/k4t, bin/process_cost)
#   RUNS=30 WORK_DIR=/dev/shm bench/check_cost.sh
#   BASELINE_K4T=/path/to/an/older/k4t bench/check_cost.sh
set -euo pipefail

source "$(dirname "$0")/process_setup.sh"

# numbered FILE CLOSED: blocks of 100 lines of 200 characters (3 MB); the
# last block left open unless CLOSED is 1.
numbered() {
  awk -v closed="$2" 'BEGIN {
    line = ""; for (i = 0; i < 196; i++) line = line substr("abcdefghij", i % 10 + 1, 1)
    print "/*~XSF_LANGUAGE: C/C++*/"
    for (b = 1; b <= 150; b++) {
      printf "/*~A:%d*/\n/*~+:Block %d*/\n", b, b
      for (l = 0; l < 100; l++) printf "x = %s; /* %d */\n", line, l
      if (b < 150 || closed) printf "/*~E:A%d*/\n", b
    }
  }' >"$1"
}
# legacy FILE CLOSED: 29,000 characters of code in a block among 430,000
# lines of tags the scanner drops (3 MB); the block left open unless CLOSED.
legacy() {
  awk -v closed="$2" 'BEGIN {
    print "/*~XSF_LANGUAGE: C/C++*/"
    for (i = 0; i < 430000; i++) print "/*~T*/"
    print "/*~A*/"; for (l = 0; l < 145; l++) printf "int v%05d = 1; /* Wert pruefen und weiterrechnen */%150s\n", l, ""
    if (closed) print "/*~E*/"
  }' >"$1"
}
# small FILE: a legacy file as they are (29 KB, under the stack's limit) of
# blocks of code and comment lines, its last block left open.
small() {
  awk 'BEGIN {
    print "/*~XSF_LANGUAGE: C/C++*/"
    for (b = 1; b <= 60; b++) {
      print "/*~A*/"; printf "/*~+:Block %d*/\n", b
      for (l = 0; l < 8; l++) printf "  wert[%d] = wert[%d] + %d; /* weiter */\n", l, l + 1, b
      if (b < 60) print "/*~E*/"
    }
  }' >"$1"
}
small small_bad.k4t
numbered numbered_ok.k4t 1
numbered numbered_bad.k4t 0
legacy legacy_ok.k4t 1
legacy legacy_bad.k4t 0

field() { sed -n "s/.*$1=\\([0-9]*\\).*/\\1/p" <<<"$2"; }
# compare LABEL GOAL A... --vs B...: the median of the pairs' A/B wall times.
compare() {
  local label=$1 goal=$2 lines a b r verdict
  shift 2
  lines=$("$cost" "$runs" - - -- "$@")
  a=$(sed -n 1p <<<"$lines") b=$(sed -n 2p <<<"$lines")
  r=$(sed -n 's/ratio=//p' <<<"$lines")
  for line in "$a" "$b"; do
    case $line in *status=0*|*status=1*) ;; *) echo "check_cost.sh: failed: $label: $line" >&2; exit 2 ;; esac
  done
  verdict=$(awk -v r="$r" -v g="$goal" 'BEGIN { print (r + 0 <= g + 0) ? "" : "  GOAL MISSED" }')
  printf '%-52s %6sx  (goal <= %s; %s vs %s us)%s\n' "$label" "$r" "$goal" \
    "$(field wall_us "$a")" "$(field wall_us "$b")" "$verdict"
}

echo "== k4t check against the conversion, whole processes in $base: $runs pairs each ($(nproc) cores)"
compare "check, accepted legacy file, vs prep" 1.1 \
  "$k4t" check legacy_ok.k4t --vs - - -- "$k4t" prep --quiet legacy_ok.k4t out.k4t
compare "check, accepted numbered file, vs numbered" 1.1 \
  "$k4t" check --numbered-tags numbered_ok.k4t --vs - - -- "$k4t" numbered --quiet numbered_ok.k4t out.k4t
compare "check, failing legacy file, vs prep" 1.5 \
  "$k4t" check legacy_bad.k4t --vs - - -- "$k4t" prep --quiet legacy_bad.k4t out.k4t
compare "check, failing 29 KB legacy file, vs prep" 1.5 \
  "$k4t" check small_bad.k4t --vs - - -- "$k4t" prep --quiet small_bad.k4t out.k4t
compare "check, failing numbered file, vs numbered" 1.5 \
  "$k4t" check --numbered-tags numbered_bad.k4t --vs - - -- "$k4t" numbered --quiet numbered_bad.k4t out.k4t

# small_ok FILE: the 29 KB legacy file with its last block closed.
small_ok() {
  awk 'BEGIN {
    print "/*~XSF_LANGUAGE: C/C++*/"
    for (b = 1; b <= 60; b++) {
      print "/*~A*/"; printf "/*~+:Block %d*/\n", b
      for (l = 0; l < 8; l++) printf "  wert[%d] = wert[%d] + %d; /* weiter */\n", l, l + 1, b
      print "/*~E*/"
    }
  }' >"$1"
}
small_ok small_ok.k4t
mkdir -p many out
for ((i = 0; i < 2000; i++)); do cp small_ok.k4t "many/f$i.k4t"; done
many=(many/*.k4t)

# diagnostics_cost LABEL K4T [OPTION]: each command on accepted files
# against the same command of K4T (with OPTION after the command's name).
diagnostics_cost() {
  local label=$1 other=$2 option=("${@:3}")
  compare "prep, accepted legacy file, $label" 1.05 \
    "$k4t" prep legacy_ok.k4t out.k4t --vs - - -- "$other" prep "${option[@]}" legacy_ok.k4t out.k4t
  compare "prep, accepted 29 KB legacy file, $label" 1.05 \
    "$k4t" prep small_ok.k4t out.k4t --vs - - -- "$other" prep "${option[@]}" small_ok.k4t out.k4t
  compare "numbered, accepted numbered file, $label" 1.05 \
    "$k4t" numbered numbered_ok.k4t out.k4t --vs - - -- "$other" numbered "${option[@]}" numbered_ok.k4t out.k4t
  compare "convert --jobs 1, 2,000 accepted files, $label" 1.05 \
    "$k4t" convert --jobs 1 --dest out "${many[@]}" \
    --vs - - -- "$other" convert "${option[@]}" --jobs 1 --dest out "${many[@]}"
}
echo "== the default diagnostics on accepted files"
diagnostics_cost "vs --quiet" "$k4t" --quiet
if [ -n "${BASELINE_K4T:-}" ]; then
  diagnostics_cost "vs $(basename "$BASELINE_K4T") before them" "$BASELINE_K4T"
fi
