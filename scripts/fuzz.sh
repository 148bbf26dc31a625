#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for a
# short, bounded time.  Exit status 0 only if every target ran clean.
#
#   scripts/fuzz.sh                 every target, FUZZ_SECONDS (default 20) each
#   scripts/fuzz.sh legacy numbered only the named targets
#   (numbered_engines, legacy_engines: the differential targets, fuzz/engine_diff.h;
#    reader: the file reader against reading whole, fuzz/fuzz_reader.cpp)
#   FUZZ_SECONDS=300 scripts/fuzz.sh
#   FUZZ_BUILD_DIR=... FUZZ_JOBS=... (build parallelism)
#
# A finding is kept as build-fuzz/artifacts/<target>/crash-* (or leak-*,
# timeout-*, oom-*); rerun it with build-fuzz/bin/fuzz_<target> FILE.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-$(nproc)}
targets=("$@")
# fuzz/targets.txt: each target, its seed corpora and its dictionary.
list=$root/fuzz/targets.txt
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(awk '/^[a-z]/ { print $1 }' "$list")
fields() { awk -v t="$1" '$1 == t { $1 = ""; print }' "$list"; }

for tool in clang clang++ cmake; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is missing" >&2; exit 2; }
done

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DK4T_BUILD_FUZZ=ON -DK4T_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# Inputs at the grammars' stack limits, too large to keep as seeds and too
# slow to mutate: each target runs them once before fuzzing.
make_limit_inputs() {
  local dir=$1
  mkdir -p "$dir"
  awk 'BEGIN { for (i = 0; i < 14999; i++) print "x" }' >"$dir/lines_14999"
  awk 'BEGIN { for (i = 0; i < 15000; i++) print "x" }' >"$dir/lines_15000"
  awk 'BEGIN { for (i = 0; i < 29998; i++) printf "x" }' >"$dir/chars_29998"
  awk 'BEGIN { for (i = 0; i < 29999; i++) printf "x" }' >"$dir/chars_29999"
  { printf '/*~A*/\n'; awk 'BEGIN { for (i = 0; i < 29997; i++) printf "x" }'; printf '/*~E*/\n'; } >"$dir/a_block_29997"
  { printf '/*~A*/\n'; awk 'BEGIN { for (i = 0; i < 29998; i++) printf "x" }'; printf '/*~E*/\n'; } >"$dir/a_block_29998"
  { printf '/* '; awk 'BEGIN { for (i = 0; i < 29990; i++) printf "x" }'; printf '\n'; } >"$dir/open_comment_29990"
}

failed=()
for target in "${targets[@]}"; do
  bin=$build/bin/fuzz_$target
  corpus=$build/corpus/$target      # grows across runs; seeds copied in
  artifacts=$build/artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  # A corpus folder: a name under fuzz/corpus/, or a path from the source root.
  seeds=() dict=
  for field in $(fields "$target"); do
    case $field in
      dict=*) dict=$root/fuzz/dict/${field#dict=} ;;
      */*) seeds+=("$root/$field") ;;
      *) seeds+=("$root/fuzz/corpus/$field") ;;
    esac
  done
  # Seeds of two folders may share a name: each is copied under its folder's.
  for s in "${seeds[@]}"; do
    for seed in "$s"/*; do
      if [ -f "$seed" ]; then cp -n "$seed" "$corpus/$(basename "$s")-$(basename "$seed")" 2>/dev/null || true; fi
    done
  done
  common=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$artifacts/")
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  log=$build/fuzz_$target.log
  case $target in
    legacy|numbered|check|legacy_engines|numbered_engines)
      limits=$build/limits
      make_limit_inputs "$limits"
      echo "== fuzz_$target: the stack-limit inputs"
      if ! "$bin" "${common[@]}" "$limits"/* >"$log" 2>&1; then
        echo "fuzz_$target FAILED on a stack-limit input; last lines of $log:" >&2
        tail -n 40 "$log" >&2
        failed+=("$target")
        continue
      fi ;;
  esac
  options=("${common[@]}" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1)
  [ -n "$dict" ] && options+=(-dict="$dict")
  echo "== fuzz_$target: ${seconds}s"
  if "$bin" "${options[@]}" "$corpus" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|Done [0-9]+ runs" "$log" || true
  else
    echo "fuzz_$target FAILED; last lines of $log:" >&2
    tail -n 40 "$log" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (see $build/artifacts/)" >&2
  exit 1
fi
echo "fuzz.sh: all targets ran clean"
