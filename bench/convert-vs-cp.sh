#!/usr/bin/env bash
# Times `k4t convert --jobs 1` on many small files against `cp` of the same
# files, in one run: into an empty folder (every output new) and over the
# files already there (every output replaces one), each pair taken back to
# back, and prints the median of the per-pair ratios.  With strace installed
# it also counts the system calls per new output: the difference between a
# batch of all files and one of half of them, over the files it adds.
#
#   bench/convert-vs-cp.sh [K4T]          default: build/bin/k4t
#   FILES=2000 ROUNDS=9 WORK_DIR=/dev/shm bench/convert-vs-cp.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
k4t=${1:-$root/build/bin/k4t}
files=${FILES:-2000}
rounds=${ROUNDS:-9}
[ -x "$k4t" ] || { echo "convert-vs-cp.sh: $k4t not found (build first)" >&2; exit 2; }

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
ms() { echo $((($2 - $1) / 1000000)); }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

empty=() over=()
for ((r = 0; r < rounds; r++)); do
  rm -rf "$work/out" "$work/cp" && mkdir "$work/out" "$work/cp"
  t0=$(now_ns); "$k4t" convert --jobs 1 --dest "$work/out" "${inputs[@]}" >/dev/null 2>&1 || true
  t1=$(now_ns); cp "${inputs[@]}" "$work/cp/"
  t2=$(now_ns); "$k4t" convert --jobs 1 --dest "$work/out" "${inputs[@]}" >/dev/null 2>&1 || true
  t3=$(now_ns); cp "${inputs[@]}" "$work/cp/"
  t4=$(now_ns)
  empty+=("$(ratio $((t1 - t0)) $((t2 - t1)))")
  over+=("$(ratio $((t3 - t2)) $((t4 - t3)))")
  printf 'round %d: empty folder: k4t %d ms, cp %d ms; over existing: k4t %d ms, cp %d ms\n' "$r" \
    "$(ms "$t0" "$t1")" "$(ms "$t1" "$t2")" "$(ms "$t2" "$t3")" "$(ms "$t3" "$t4")"
done

calls="not counted (no strace)"
if command -v strace >/dev/null; then
  count_calls() {
    rm -rf "$work/sc" && mkdir "$work/sc"
    strace -f -c -o "$work/strace.txt" "$k4t" convert --jobs 1 --dest "$work/sc" "$@" >/dev/null 2>&1 || true
    awk '$NF == "total" { print ($4 ~ /^[0-9]+$/) ? $4 : $3 }' "$work/strace.txt"
  }
  half=$((files / 2))
  all_calls=$(count_calls "${inputs[@]}")
  half_calls=$(count_calls "${inputs[@]:0:$half}")
  calls=$(awk -v a="$all_calls" -v b="$half_calls" -v n="$((files - half))" 'BEGIN { printf "%.2f", (a - b) / n }')
fi

fs=$(findmnt -n -o FSTYPE -T "$work" 2>/dev/null || stat -f -c %T "$work" 2>/dev/null || echo "an unknown file system")
echo "k4t convert --jobs 1 vs cp, $files files ($((size / files)) bytes each on average) on $fs, median of $rounds pairs:"
echo "  into an empty folder:    $(median "${empty[@]}")x   (goal <= 1.5x)"
echo "  over existing files:     $(median "${over[@]}")x   (goal <= 1.5x)"
echo "  system calls per new output: $calls   (goal <= 9)"
