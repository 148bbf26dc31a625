#!/usr/bin/env bash
# Every test: native build and tests, the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, the Windows cross build with its tests under
# Wine, and short fuzzing runs.  Installs what is missing first.
#   K4T_SKIP_WINE=1  leaves out the Windows part
#   K4T_FUZZ_SECONDS=N  seconds per fuzz target (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
scripts/install-deps.sh $([ "${K4T_SKIP_WINE:-0}" = 1 ] && echo native)

step() { printf '\n==== %s\n' "$*"; }

step "native build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DK4T_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

step "native tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DK4T_SANITIZE=ON -DK4T_BUILD_BENCH=OFF -DK4T_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ "${K4T_SKIP_WINE:-0}" != 1 ]; then
  step "Windows cross build and tests under Wine"
  cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw32.cmake \
        -DCMAKE_BUILD_TYPE=Release -DK4T_WERROR=ON >/dev/null
  cmake --build build-win32 -j"$jobs"
  ctest --test-dir build-win32 --output-on-failure
  step "64-bit K4Tprep.dll, both DLLs side by side and the installer under Wine (WoW64)"
  ctest --test-dir build-win32/win64 --output-on-failure
  step "Windows release archive (the installer is built with the tree)"
  cmake --build build-win32 --target package
fi

if [ -x scripts/fuzz.sh ]; then
  step "fuzzing (${K4T_FUZZ_SECONDS:-20} s per target)"
  FUZZ_SECONDS="${K4T_FUZZ_SECONDS:-20}" scripts/fuzz.sh
fi

step "all tests passed"
