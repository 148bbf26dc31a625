#!/usr/bin/env bash
# Every way a file can end, at sizes on both sides of the reader's chunk
# ends, through every k4t command: the same bytes as a path, as standard
# input and through a pipe give the same output, result and messages, and
# the batch run and check agree with them.  Run under the sanitizers too
# (build-asan), where a read of text the reader no longer holds aborts.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# name, then the last bytes of a legacy-tag and of a numbered-tag file (printf %b)
endings=(
  "line_feed|x;\n|x;\n"
  "blank|x; |x; "
  "tab|x;\t|x;\t"
  "no_line_feed|x;|x;"
  "comment_without_line_feed|#endif /* X_H */|#endif /* X_H */"
  "tag_without_line_feed|/*~A*/\nb\n/*~E*/|/*~A:9*/\nb\n/*~E:A9*/"
  "open_comment|/* a\nb|/* a\nb"
  "cr|x;\r|x;\r"
  "cr_lf|x;\r\n|x;\r\n"
  "ctrl_z|x;\n\032/*~E*/\n|x;\n\032/*~E:A1*/\n"
)
# 0: the body and the ending alone; then around the first chunk (16 KiB)
# and the first raw read and commit (64 KiB).
sizes=(0 16383 16384 16385 65535 65536 65537)

# make_file KIND ENDING SIZE > FILE: fillers the scanner drops (legacy) or
# short lines (numbered), a line of blanks for the rest, a body, the ending.
make_file() {
  local kind=$1 ending=$2 size=$3 head body filler
  if [ "$kind" = legacy ]; then
    head='/*~XSF_LANGUAGE: C/C++*/\n/*~T*/\n/*~T*/\n/*~T*/\n/*~T*/\n' body='/*~A*/\nint a;\n/*~E*/\n' filler='/*~T*/\n'
  else
    head='/*~XSF_LANGUAGE: C/C++*/\n/*~A:1*/\n' body='int a;\n/*~E:A1*/\n' filler='int b; /* filler */\n'
  fi
  local h b e f
  h=$(printf '%b' "$head" | wc -c) b=$(printf '%b' "$body" | wc -c)
  e=$(printf '%b' "$ending" | wc -c) f=$(printf '%b' "$filler" | wc -c)
  local rest=$((size - h - b - e)) copies=0 blanks=-1
  if [ "$rest" -gt 0 ]; then
    copies=$((rest / f))
    [ $((rest % f)) -gt 0 ] && blanks=$((rest % f - 1))
  fi
  printf '%b' "$head"
  [ "$copies" -gt 0 ] && printf '%b' "$filler" | awk -v n="$copies" '{ line = $0 } END { for (i = 0; i < n; i++) print line }'
  [ "$blanks" -ge 0 ] && printf '%*s\n' "$blanks" ''
  printf '%b' "$body"
  printf '%b' "$ending"
}

# run_three NAME COMMAND FILE: the command on FILE as a path, as standard
# input ("-") and through a pipe; output, exit status and messages agree.
# The exit status is left in $status.
run_three() {
  local name=$1 cmd=$2 file=$3 way
  # One output name for all three: prep prints it.  A failed parse writes
  # its partial text too, so that the three are compared on every file.
  for way in path stdin pipe; do
    case $way in
      path) "$k4t" "$cmd" --keep-partial "$file" out >$way.msg 2>&1 ;;
      stdin) "$k4t" "$cmd" --keep-partial - out <"$file" >$way.msg 2>&1 ;;
      # (cat's own status is left out: a run decided before the end of the
      # text closes the pipe on it.)
      pipe) cat "$file" | "$k4t" "$cmd" --keep-partial - out >$way.msg 2>&1; (exit "${PIPESTATUS[1]}") ;;
    esac
    echo $? >>$way.msg
    mv out $way.out
  done
  # prep names its input in its messages, and the diagnostics name it in
  # front of their places: "<stdin>" for standard input.
  sed -i -e "s|in $file\$|in <stdin>|" -e "s|^$file:|<stdin>:|" path.msg
  for way in "stdin:- < FILE" "pipe:through a pipe"; do
    check "$name: $cmd ${way#*:} writes what $cmd FILE writes" cmp -s path.out "${way%%:*}.out"
    check "$name: $cmd ${way#*:} says what $cmd FILE says" cmp -s path.msg "${way%%:*}.msg"
  done
  status=$(tail -n 1 path.msg)
  check "$name: $cmd ends with a result (0 or 1, not $status)" test "$status" = 0 -o "$status" = 1
  check "$name: $cmd runs clean" no_sanitizer_report path.msg stdin.msg pipe.msg
}

# A sanitizer's report (build-asan) in any of the files is a failure.
no_sanitizer_report() { ! grep -qE "Sanitizer|runtime error" "$@"; }

mkdir legacy numbered dest_legacy dest_numbered
for kind in legacy numbered; do
  for entry in "${endings[@]}"; do
    IFS='|' read -r name legacy_end numbered_end <<<"$entry"
    ending=$([ $kind = legacy ] && echo "$legacy_end" || echo "$numbered_end")
    for size in "${sizes[@]}"; do
      file=$kind/${name}_$size.k4t
      make_file $kind "$ending" "$size" >"$file"
      [ "$size" = 0 ] || check "$file has $size bytes" test "$(wc -c <"$file")" -eq "$size"
    done
  done
done
# The numbered file of 50 bytes whose last span once came from freed text.
printf '/*~XSF_LANGUAGE: C/C++*/\n/* a\n/*~A*/\nb\n/*~E*/\nc */' >numbered/fifty_bytes.k4t
cp numbered/fifty_bytes.k4t legacy/fifty_bytes.k4t

for kind in legacy numbered; do
  cmd=$([ $kind = legacy ] && echo prep || echo numbered)
  mode=$([ $kind = legacy ] && echo "" || echo --numbered-tags)
  # The batch run and check on all of them at once.
  "$k4t" convert $mode --keep-partial --dest dest_$kind $kind/*.k4t >convert.list 2>convert.err
  "$k4t" check $mode --format json $kind/*.k4t >check.json 2>check.err
  check "convert $mode and check $mode run clean" no_sanitizer_report convert.err check.err
  for file in $kind/*.k4t; do
    run_three "$file" $cmd "$file"
    check "$file: convert $mode writes what $cmd writes" cmp -s path.out dest_$kind/"${file#*/}"
    if [ "$status" = 0 ]; then verdict=converts; else verdict=fails; fi
    check "$file: check $mode says it $verdict" grep -qF "{\"path\":\"$file\",\"mode\":\"$kind\",\"result\":\"$verdict\"" check.json
    if [ "$status" = 0 ]; then
      check "$file: convert $mode converts it" bash -c '! grep -qF -- "$1" convert.list' _ "$file"
    fi
  done
done
# Under a limit on the address space a 40 MB file still converts: a
# regular file, given by path or as standard input, gets room of its size,
# and a pipe what the limit leaves, so the same bytes through a pipe
# convert too, into the same output.  (Not under the sanitizers, which
# cannot start under such a limit.)
limit=160000
if bash -c 'ulimit -v "$1" && exec "$2" --version' _ $limit "$k4t" >/dev/null 2>&1; then
  # Lines of a tag that the command's scanner drops.
  for cmd in prep:/*~T*/ numbered:/*~K*/; do
    dropped=${cmd#*:} cmd=${cmd%%:*}
    { echo '/*~XSF_LANGUAGE: C/C++*/'; yes "$dropped" | head -c 40000000; echo 'x;'; } >big.k4t
    (ulimit -v $limit && "$k4t" $cmd big.k4t big.out) >/dev/null 2>&1
    check "$cmd: a 40 MB file under ulimit -v converts" test $? -eq 0
    (ulimit -v $limit && "$k4t" $cmd - big.out <big.k4t) >/dev/null 2>&1
    check "$cmd: a 40 MB file as standard input under ulimit -v converts" test $? -eq 0
    (ulimit -v $limit && cat big.k4t | "$k4t" $cmd - piped.out; exit "${PIPESTATUS[1]}") >pipe.msg 2>&1
    check "$cmd: 40 MB through a pipe under ulimit -v converts" test $? -eq 0
    check "$cmd: 40 MB through a pipe under ulimit -v writes what the file gives" cmp -s big.out piped.out
  done
  rm -f big.k4t big.out piped.out
else
  skip "large inputs under ulimit -v: k4t does not start under the limit"
fi

# An endless standard input ends with its overflow, as an endless file does
# (a run that read its input whole first would never end here).
# command | what it says (a pattern of a line)
for row in "numbered|Fehler: parser stack overflow" "prep|parser stack overflow in <stdin>.*"; do
  cmd=${row%%|*}
  yes abc | "$k4t" "$cmd" - endless.out >endless.msg 2>&1
  check "$cmd: endless standard input ends with its overflow" test "${PIPESTATUS[1]}" -eq 1
  check "$cmd: endless standard input says so" grep -qx -- "${row#*|}" endless.msg
done

check "the fifty-byte numbered file converts" grep -qF '"path":"numbered/fifty_bytes.k4t","mode":"numbered","result":"converts"' check.json
finish
