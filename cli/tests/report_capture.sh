#!/usr/bin/env bash
# Writes what `k4t check` reports, in each of its forms, for a broad set of
# inputs into a folder, one file a run, so that the reports of two builds can
# be compared byte for byte (diff -r) when the writers change:
#   cli/tests/report_capture.sh K4T SOURCE OUT
# The inputs: every shared case (tests/cases/*/*.k4t) in both modes, as text,
# JSON lines and SARIF; all of them in one run; names with control
# characters, C1 ones, bytes that are no UTF-8 and an encoded surrogate; and
# messages that quote such text.  Paths are relative so that the captures do
# not depend on where they were made.
set -eu -o pipefail
k4t=$(realpath "$1")
src=$(realpath "$2")
mkdir -p "$3"
out=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

run() {  # run NAME ARGS... : stdout and the exit status into OUT/NAME; input $in
  local name=$1 status=0
  shift
  "$k4t" check "$@" >"$out/$name" 2>"$out/$name.stderr" <"${in:-/dev/null}" || status=$?
  echo "$status" >>"$out/$name.stderr"
}

mkdir legacy numbered
cp "$src"/tests/cases/legacy/*.k4t legacy/
cp "$src"/tests/cases/numbered/*.k4t numbered/
for f in legacy/*.k4t numbered/*.k4t; do
  name=${f//\//_}
  for format in text json sarif; do
    run "$name.legacy.$format" --format "$format" "$f"
    run "$name.numbered.$format" --numbered-tags --format "$format" "$f"
  done
done
for format in json sarif; do
  run "all.legacy.$format" --format "$format" legacy/*.k4t numbered/*.k4t
  run "all.numbered.$format" --numbered-tags --format "$format" legacy/*.k4t numbered/*.k4t
done

# Names and quoted texts with every kind of character that JSON escapes.
mkdir names
header='/*~XSF_LANGUAGE: C/C++*/'
pad='int padding_so_that_the_file_type_test_reads_fifty_characters;'
printf '%s\n%s\n/*~A*/\nx;\n/*~+:\x1b\b\f\r\x7f\x01\x1f\xc2\x85\x85\xe4\xc3\xa4\xe6\x97\xa5"\\\t\xed\xa0\x80 late*/\n/*~E*/\n' \
  "$header" "$pad" > quoted.k4t
for name in $'esc\x1b[31m' $'c1\xc2\x9b' $'lone\x9b' $'latin\xe4' $'quote"back\\tab\t' $'sur\xed\xa0\x80' \
            $'del\x7f' $'cr\r' $'wide\xe6\x97\xa5' 'sp ace%'; do
  cp quoted.k4t "names/$name.k4t"
done
for format in text json sarif; do
  run "names.$format" --format "$format" names/* quoted.k4t
  in=quoted.k4t run "stdin.$format" --format "$format" --stdin-filename $'in\x1b\x85\xc2\x9f.k4t' -
done
