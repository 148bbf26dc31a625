#!/usr/bin/env bash
# k4t.exe and Windows file names: names outside the ANSI code page (k4t.exe
# takes its arguments and opens its files through the wide API, UTF-8
# inside), wildcards in file arguments (a Windows console program expands
# them itself), and a drive-relative "C:name" (its file name is the part
# after the colon, never an alternate data stream "C:name" of a file "C").
#   windows_names_test.sh <k4t.exe runner> <source dir> <wine prefix>
set -u -o pipefail
k4t=$1
src=$2
prefix=$3
work=$(mktemp -d)
# A folder on the prefix's drive C:, for the drive-relative argument.
on_c=$(mktemp -d "$prefix/drive_c/k4t-names-XXXXXX")
trap 'rm -rf "$work" "$on_c"' EXIT
failed=0
check() {  # check NAME COMMAND... : the command must succeed
  local name=$1
  shift
  "$@" || { failed=$((failed + 1)); echo "FAILED: $name" >&2; }
}

sample=$src/examples/legacy/zaehler.k4t
polish='Łódź.k4t'
greek='Αθήνα.k4t'
mkdir "$work/in" "$work/out" "$work/wild" "$work/drive"
cp "$sample" "$work/in/$polish"
cp "$sample" "$work/in/$greek"
cp "$sample" "$work/in/plain.k4t"
"$k4t" prep "Z:$work/in/plain.k4t" "Z:$work/expected" >/dev/null
check "translation of the plain name" test -s "$work/expected"

# Names outside the ANSI code page, in and out.
out=$("$k4t" filetype "Z:$work/in/$polish" 2>&1 | tr -d '\r')
check "filetype names the Polish file as given: $out" grep -qF "$polish" <<<"$out"
"$k4t" prep "Z:$work/in/$polish" "Z:$work/out/Ausgabe_$polish" >/dev/null
check "prep exits 0 for a Polish name" test $? -eq 0
check "prep writes Ausgabe_$polish" cmp -s "$work/out/Ausgabe_$polish" "$work/expected"
"$k4t" convert --dest "Z:$work/out" "Z:$work/in/$greek" >/dev/null 2>&1
check "convert exits 0 for a Greek name" test $? -eq 0
check "convert writes $greek" cmp -s "$work/out/$greek" "$work/expected"
check "no look-alike or ? name was written" \
  test "$(ls "$work/out" | sort | tr '\n' ' ')" = "Ausgabe_$polish $greek "

# Wildcards: every matching file, none of the others.
"$k4t" convert --dest "Z:$work/wild" "Z:$work/in/*.k4t" >/dev/null 2>&1
check "convert with a wildcard exits 0" test $? -eq 0
for name in "$polish" "$greek" plain.k4t; do
  check "the wildcard converts $name" cmp -s "$work/wild/$name" "$work/expected"
done
"$k4t" convert --dest "Z:$work/wild" "Z:$work/in/P?ain.k4t" "Z:$work/in/none*.k4t" >/dev/null 2>&1
check "a pattern that matches nothing is reported as that file (exit 1)" test $? -eq 1

# Drive-relative: C:zaehler.k4t in the current folder of drive C:.
cp "$sample" "$on_c/zaehler.k4t"
(cd "$on_c" && "$k4t" convert --dest "Z:$work/drive" C:zaehler.k4t >/dev/null 2>&1)
check "convert of C:zaehler.k4t exits 0" test $? -eq 0
check "C:zaehler.k4t makes DEST\\zaehler.k4t" cmp -s "$work/drive/zaehler.k4t" "$work/expected"
check "and nothing else (no stream of a file C)" test "$(ls "$work/drive")" = zaehler.k4t

[ "$failed" -eq 0 ] && echo "all checks passed"
exit "$failed"
