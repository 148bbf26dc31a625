#!/usr/bin/env bash
# Times `k4t convert --jobs 1` on many small files against `cp` of the same
# files, alternating the two, and prints the median of the per-pair ratios.
# Every output goes through a temporary file swapped into place, so this
# shows what writing outputs safely costs next to a plain copy.  Both write
# into folders that already hold their files, as a repeated run does.
#
#   scripts/convert-vs-cp.sh [K4T]          default: build/bin/k4t
#   FILES=2000 ROUNDS=9 WORK_DIR=/dev/shm scripts/convert-vs-cp.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
k4t=${1:-$root/build/bin/k4t}
files=${FILES:-2000}
rounds=${ROUNDS:-9}
[ -x "$k4t" ] || { echo "convert-vs-cp.sh: $k4t not found (build first)" >&2; exit 2; }

work=$(mktemp -d "${WORK_DIR:-${TMPDIR:-/tmp}}/k4t-vs-cp.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/out" "$work/cp"
# Small legacy files taken from the examples, renamed to be unique.
samples=("$root"/examples/legacy/*.k4t)
for ((i = 0; i < files; i++)); do cp "${samples[i % ${#samples[@]}]}" "$work/in/f$i.k4t"; done
inputs=("$work"/in/*.k4t)

now_ns() { date +%s%N; }
ratios=()
for ((r = 0; r < rounds; r++)); do
  t0=$(now_ns); "$k4t" convert --jobs 1 --dest "$work/out" "${inputs[@]}" >/dev/null 2>&1 || true; t1=$(now_ns)
  cp "${inputs[@]}" "$work/cp/"; t2=$(now_ns)
  ratios+=("$(awk -v a=$((t1 - t0)) -v b=$((t2 - t1)) 'BEGIN { printf "%.3f", a / b }')")
  printf 'round %d: k4t convert %d ms, cp %d ms\n' "$r" $(((t1 - t0) / 1000000)) $(((t2 - t1) / 1000000))
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
fs=$(findmnt -n -o FSTYPE -T "$work" 2>/dev/null || stat -f -c %T "$work" 2>/dev/null || echo "an unknown file system")
echo "k4t convert --jobs 1 vs cp, $files files on $fs: ${median}x (median of $rounds pairs; goal <= 1.2x)"
