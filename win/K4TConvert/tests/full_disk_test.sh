#!/usr/bin/env bash
# Runs the full-disk tests of the batch run: mounts a 64 KiB tmpfs, fills it
# up to a little room, and hands it to the tests as K4T_FULL_DISK_DIR (in
# Wine's form).  Needs root to mount; says so and passes otherwise.
#   full_disk_test.sh GTEST_FILTER COMMAND...   (the test program under Wine)
set -u
filter=$1
shift
dir=$(mktemp -d)
trap 'umount "$dir" 2>/dev/null; rmdir "$dir"' EXIT
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=64k k4t-full "$dir" 2>/dev/null; then
  echo "SKIPPED: cannot mount a tmpfs here (needs root)"
  exit 0
fi
head -c 40000 /dev/zero > "$dir/filler"
K4T_FULL_DISK_DIR="Z:$(echo "$dir" | tr / '\\')" "$@" --gtest_filter="$filter"
