#!/usr/bin/env bash
# The packages ship the release files: the ZIP (made here with cpack) and the
# MSI (its files taken out with msiextract) hold the same files, byte for
# byte; the programs and DLLs carry no symbols; each one's File-table version
# is the version of its own version block, the summary's language the
# product's.
#   release_files_test.sh <build dir> <release dir> <msi> <version> <nm> <64-bit nm>
set -euo pipefail
build=$1 release=$2 msi=$3 version=$4 nm32=$5 nm64=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work/zip" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(tail -3 "$work/cpack.log")"
zip=$(find "$work/zip" -maxdepth 1 -name '*.zip' | head -1)
mkdir "$work/unzipped" "$work/extracted"
unzip -q "$zip" -d "$work/unzipped"
diff -r "$release" "$work/unzipped/K4T-$version-win32" >"$work/zip.diff" ||
  fail "the ZIP holds the release files: $(head -5 "$work/zip.diff")"
msiextract -C "$work/extracted" "$msi" >/dev/null
diff -r "$release" "$work/extracted/K4T" >"$work/msi.diff" ||
  fail "the MSI holds the release files: $(head -5 "$work/msi.diff")"

for binary in K4TConvert.exe k4t.exe K4Tprep.dll x64/K4Tprep.dll; do
  [ -f "$release/$binary" ] || { fail "released: $binary"; continue; }
  nm=$nm32
  [ "${binary%%/*}" = x64 ] && nm=$nm64
  symbols=$("$nm" "$release/$binary" 2>&1 || true)
  grep -q "no symbols" <<<"$symbols" || fail "$binary is stripped: $(head -2 <<<"$symbols")"
done

# Every versioned row carries the files' version block's version.
msiinfo export "$msi" File | tail -n +4 | awk -F'\t' '{ print $3 "\t" $5 "\t" $6 }' >"$work/versions"
for name in K4TConvert.exe k4t.exe K4Tprep.dll; do
  expected="$version.0"
  got=$(awk -F'\t' -v n="$name" '$1 == n { print $2 "/" $3 }' "$work/versions" | sort -u | tr '\n' ' ')
  [ "$got" = "$expected/1031 " ] || fail "File-table version of $name: $expected/1031, got '$got'"
done
msiinfo suminfo "$msi" | grep -x 'Template: x64;1031' >/dev/null || fail "summary template x64;1031: $(msiinfo suminfo "$msi" | grep Template)"

[ "$failures" = 0 ] && echo "all checks passed"
exit "$failures"
