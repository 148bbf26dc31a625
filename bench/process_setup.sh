# What the whole-process benchmarks share, sourced with the script's own
# arguments ([BUILD_DIR]): k4t and process_cost of the build, RUNS, and a
# scratch folder in WORK_DIR (default /dev/shm where it can be written, else
# TMPDIR) that is the working folder from here on and goes at the end.
script=$(basename "$0")
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
k4t=$build/bin/k4t
cost=$build/bin/process_cost
runs=${RUNS:-20}
for tool in "$k4t" "$cost"; do
  [ -x "$tool" ] || { echo "$script: $tool not found (build $build first)" >&2; exit 2; }
done
base=${WORK_DIR:-}
if [ -z "$base" ]; then
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; else base=${TMPDIR:-/tmp}; fi
fi
work=$(mktemp -d "$base/k4t-${script%.sh}.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
