#!/usr/bin/env bash
# Times `k4t convert --jobs 1` on many small files against `cp` of the same
# files, in one run: into an empty folder (every output new) and over the
# files already there (every output replaces one), and prints the ratios of
# the fastest runs.  With strace installed
# it also counts the system calls per new output and per replaced one: the
# difference between a batch of all files and one of half of them, over the
# files it adds.  Beside k4t, batch_copy (bench/batch_copy.cpp, built into
# the same folder) does the batch's file work with nothing translated: what
# k4t costs above it is the translation.
#
#   bench/convert-vs-cp.sh [K4T]          default: build/bin/k4t
#   FILES=2000 ROUNDS=9 WORK_DIR=/dev/shm bench/convert-vs-cp.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
k4t=${1:-$root/build/bin/k4t}
files=${FILES:-2000}
rounds=${ROUNDS:-9}
[ -x "$k4t" ] || { echo "convert-vs-cp.sh: $k4t not found (build first)" >&2; exit 2; }
copier=$(dirname "$k4t")/batch_copy
[ -x "$copier" ] || copier=

work=$(mktemp -d "${WORK_DIR:-${TMPDIR:-/tmp}}/k4t-vs-cp.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"
# Small legacy files of about 2 KB: a header and eleven functions in blocks.
for ((i = 0; i < files; i++)); do
  {
    printf '/*~XSF_LANGUAGE: C/C++*/\n'
    for f in $(seq 1 11); do
      printf '/*~F*/\nint funktion_%d_%d(int a)\n/*~-*/\n{\n   /*~A*/\n   /*~+:Wert %d pruefen*/\n   if (a > %d) /* zu gross */\n      a = %d;\n   /*~E*/\n   /*~K*/\n   /*~+:Ergebnis*/\n   return a;\n}\n/*~E*/\n' \
        "$i" "$f" "$f" "$f" "$f"
    done
  } >"$work/in/f$i.k4t"
done
"$k4t" prep "$work/in/f0.k4t" "$work/check.out" >/dev/null || { echo "convert-vs-cp.sh: the sample does not convert" >&2; exit 2; }
inputs=("$work"/in/*.k4t)
size=$(du -b -c "${inputs[@]}" | tail -1 | cut -f1)

now_ns() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# Each round times the four runs back to back; the fastest of each counts
# (the machine's other work only ever adds time).
best_k4t_empty= best_cp_empty= best_k4t_over= best_cp_over= best_copy_empty= best_copy_over=
keep_best() { local var=$1 us=$2; if [ -z "${!var}" ] || [ "$us" -lt "${!var}" ]; then printf -v "$var" %s "$us"; fi; }
for ((r = 0; r < rounds; r++)); do
  rm -rf "$work/out" "$work/cp" && mkdir "$work/out" "$work/cp"
  t0=$(now_ns); "$k4t" convert --jobs 1 --dest "$work/out" "${inputs[@]}" >/dev/null 2>&1 || true
  t1=$(now_ns); cp "${inputs[@]}" "$work/cp/"
  t2=$(now_ns); "$k4t" convert --jobs 1 --dest "$work/out" "${inputs[@]}" >/dev/null 2>&1 || true
  t3=$(now_ns); cp "${inputs[@]}" "$work/cp/"
  t4=$(now_ns)
  keep_best best_k4t_empty $(((t1 - t0) / 1000)); keep_best best_cp_empty $(((t2 - t1) / 1000))
  keep_best best_k4t_over $(((t3 - t2) / 1000)); keep_best best_cp_over $(((t4 - t3) / 1000))
  if [ -n "$copier" ]; then
    rm -rf "$work/copy" && mkdir "$work/copy"
    t5=$(now_ns); "$copier" "$work/copy" "${inputs[@]}" >/dev/null 2>&1 || true
    t6=$(now_ns); "$copier" "$work/copy" "${inputs[@]}" >/dev/null 2>&1 || true
    t7=$(now_ns)
    keep_best best_copy_empty $(((t6 - t5) / 1000)); keep_best best_copy_over $(((t7 - t6) / 1000))
  fi
  printf 'round %d: empty folder: k4t %d us, cp %d us; over existing: k4t %d us, cp %d us\n' "$r" \
    $(((t1 - t0) / 1000)) $(((t2 - t1) / 1000)) $(((t3 - t2) / 1000)) $(((t4 - t3) / 1000))
done

calls="not counted (no strace)" replacing_calls=$calls
if command -v strace >/dev/null; then
  # count_calls FILLED FILE...: the calls of one batch into an empty folder,
  # or (FILLED=yes) into one that holds every output already.
  count_calls() {
    local filled=$1
    shift
    rm -rf "$work/sc" && mkdir "$work/sc"
    [ "$filled" = yes ] && cp "${inputs[@]}" "$work/sc/"
    strace -f -c -o "$work/strace.txt" "$k4t" convert --jobs 1 --dest "$work/sc" "$@" >/dev/null 2>&1 || true
    awk '$NF == "total" { print ($4 ~ /^[0-9]+$/) ? $4 : $3 }' "$work/strace.txt"
  }
  per_file() {
    local half=$((files / 2)) all some
    all=$(count_calls "$1" "${inputs[@]}")
    some=$(count_calls "$1" "${inputs[@]:0:$half}")
    awk -v a="$all" -v b="$some" -v n="$((files - half))" 'BEGIN { printf "%.2f", (a - b) / n }'
  }
  calls=$(per_file no)
  replacing_calls=$(per_file yes)
fi

fs=$(findmnt -n -o FSTYPE -T "$work" 2>/dev/null || stat -f -c %T "$work" 2>/dev/null || echo "an unknown file system")
echo "k4t convert --jobs 1 vs cp, $files files ($((size / files)) bytes each on average) on $fs, fastest of $rounds:"
echo "  into an empty folder:    $(ratio "$best_k4t_empty" "$best_cp_empty")x   (k4t $best_k4t_empty us, cp $best_cp_empty us; goal <= 1.5x)"
echo "  over existing files:     $(ratio "$best_k4t_over" "$best_cp_over")x   (k4t $best_k4t_over us, cp $best_cp_over us; goal <= 1.5x)"
if [ -n "$copier" ]; then
  echo "  the same file work, nothing translated (batch_copy): $(ratio "$best_copy_empty" "$best_cp_empty")x into an empty folder, $(ratio "$best_copy_over" "$best_cp_over")x over existing files   ($best_copy_empty us, $best_copy_over us)"
fi
echo "  system calls per new output: $calls   (goal <= 9)"
echo "  system calls per replaced output: $replacing_calls"
