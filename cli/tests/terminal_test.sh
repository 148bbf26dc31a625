#!/usr/bin/env bash
# What k4t prints reaches a terminal as text and nothing else: control
# characters of a source line are written out in the excerpts of check and
# --explain (the caret under the place as shown), and names with control
# characters, C1 ones among them, are shell-quoted by every command.
# Natively and as k4t.exe under Wine (names that are no UTF-8, and the
# cases of a standard output that fails, natively only).
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

header='/*~XSF_LANGUAGE: C/C++*/'
pad='int padding_so_that_the_file_type_test_reads_fifty_characters;'
esc=$'\x1b' bel=$'\x07'
# Every byte printable ASCII, but for tabs and line ends.
plain_text() {
  local f
  for f; do
    if LC_ALL=C tr -d '\t\r\n' <"$f" | LC_ALL=C grep -q '[^ -~]'; then return 1; fi
  done
}
same_lines() { diff <(lines "$1") "$2" >/dev/null; }  # a captured text, CRs dropped, against a file
has_text_line() { lines "$2" | grep -xF -- "$1" >/dev/null; }    # a line, word for word
spaces() { printf "%$1s" ''; }

# --- 1. control characters in a source line -------------------------------
# A title set and the screen cleared, in a comment before a stray end tag.
printf '/* %s]0;title%s%s[2J */ /*~E:A1*/\n' "$esc" "$bel" "$esc" > ctl.k4t
{
  echo 'ctl.k4t:1:22: error: end tag "/*~E:A1*/" closes no open block'
  echo '/* <U+001B>]0;title<U+0007><U+001B>[2J */ /*~E:A1*/'
  echo "$(spaces $((3 + 8 + 8 + 8 + 8 + 3 + 4)))^"
} > ctl.expected
# C1 controls (CSI) in a legacy file: in UTF-8, and a byte that is no UTF-8.
printf '%s\n%s\n/*~A*/\ns = "\xc2\x9b2J\x9b2J";\n' "$header" "$pad" > c1.k4t
{
  echo 'c1.k4t:4:15: error: block opened by "/*~A*/" at line 3 is never closed'
  echo 's = "<U+009B>2J<9B>2J";'
  echo "$(spaces $((5 + 8 + 2 + 4 + 4)))^"
  echo 'c1.k4t:3:1: note: block opened here'
  echo '/*~A*/'
  echo '^'
} > c1.expected

"$k4t" check --numbered-tags ctl.k4t >out 2>err
check "check: a source line's controls exit 1" test $? -eq 1
check "check: a source line's controls written out, the caret under the place" \
  same_lines out <(cat ctl.expected; echo 'k4t: 1 of 1 file would not convert')
"$k4t" check c1.k4t >out 2>err
check "check: C1 controls written out, the caret under the place" \
  same_lines out <(cat c1.expected; echo 'k4t: 1 of 1 file would not convert')
# --explain: the same excerpts after each command's own messages.
"$k4t" prep --explain c1.k4t c1.out >out 2>err
check "prep --explain: C1 controls written out" same_lines err <(echo 'parse error in c1.k4t'; cat c1.expected)
"$k4t" numbered --explain ctl.k4t ctl.out >out 2>err
check "numbered --explain: a source line's controls written out" same_lines err ctl.expected
rm -rf d1 && mkdir d1
"$k4t" convert --explain --dest d1 c1.k4t >out 2>err
check "convert --explain: C1 controls written out" has_text_line 's = "<U+009B>2J<9B>2J";' err
# A message that quotes the file's text: written out too, escaped in JSON.
printf '%s\n%s\n/*~A*/\nx;\n/*~+:%s[2Jlate*/\n/*~E*/\n' "$header" "$pad" "$esc" > late.k4t
"$k4t" check late.k4t >out 2>err
check "check: the file's text in a message written out" has_text_line \
  'late.k4t:5:1: error: comment line "/*~+:<U+001B>[2Jlate*/" must follow an "/*~A*/" or "/*~K*/" tag or another comment line directly' out
"$k4t" check --format json late.k4t >json 2>err
check "check --format json: the file's text in a message escaped" grep -qF '"message":"comment line \"/*~+:\u001b[2Jlate*/\"' json
check "nothing but text reaches the terminal" plain_text out json err

# --- 2. SARIF names by the system's rules ----------------------------------
# On POSIX a backslash and a colon are part of a name ("a\b.k4t" is no
# "a/b.k4t", "x:y.k4t" no URI of the scheme "x"), and an absolute path is a
# file: URI; k4t.exe takes the backslash for a separator and "Z:" for a drive.
uri_path() {  # a path percent-encoded as a URI path
  local LC_ALL=C s=$1 out= c h i
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    case $c in
      [a-zA-Z0-9._~/-]) out+=$c ;;
      *) printf -v h '%%%02X' "'$c"; out+=$h ;;
    esac
  done
  echo "$out"
}
sarif_uris() { grep -o '"uri":"[^"]*"' "$1" | sed 's/^"uri":"//; s/"$//'; }
if [ "$native" = yes ]; then
  uri_cases=('a\b.k4t' a%5Cb.k4t 'x:y.k4t' x%3Ay.k4t "$PWD/abs file.k4t" "file://$(uri_path "$PWD")/abs%20file.k4t")
  cp ctl.k4t 'a\b.k4t'
  cp ctl.k4t 'x:y.k4t'
else
  mkdir -p sub
  uri_cases=('sub\a.k4t' sub/a.k4t "Z:$PWD/abs file.k4t" "file:///Z:$(uri_path "$PWD")/abs%20file.k4t")
  cp ctl.k4t sub/a.k4t
fi
cp ctl.k4t 'abs file.k4t'
names=() uris=()
for ((i = 0; i < ${#uri_cases[@]}; i += 2)); do
  names+=("${uri_cases[i]}")
  uris+=("${uri_cases[i + 1]}")
done
"$k4t" check --numbered-tags --format sarif "${names[@]}" >sarif 2>err
check "check --format sarif: each file by its URI" \
  test "$(sarif_uris sarif | tr '\n' ' ')" = "$(printf '%s ' "${uris[@]}")"

# --- 3. names with C1 controls --------------------------------------------
if [ "$native" = yes ]; then
  printf '%s\n%s\n/*~A*/\nx;\n/*~E*/\n' "$header" "$pad" > good.k4t
  printf '%s\n%s\n/*~A*/\nx;\n' "$header" "$pad" > bad.k4t
  utf8=$'a\xc2\x9b2J.k4t'  # U+009B in UTF-8
  lone=$'b\x9b2J.k4t'      # the byte 0x9B, no UTF-8
  utf8_shown="'a'\$'\\302\\233''2J.k4t'"
  lone_shown="'b'\$'\\233''2J.k4t'"
  cp good.k4t "$utf8"
  cp bad.k4t "$lone"
  rm -rf outs && mkdir outs
  all_out=
  run() {  # run NAME ARGS...: k4t ARGS with stdout in outs/NAME.out, stderr in outs/NAME.err
    local name=$1
    shift
    "$k4t" "$@" >"outs/$name.out" 2>"outs/$name.err"
    all_out+=" outs/$name.out outs/$name.err"
  }
  run filetype filetype "$utf8" "$lone" "$esc[2J"
  check "filetype: names with C1 controls quoted" same_lines outs/filetype.out <(
    echo "$utf8_shown: K4T file"; echo "$lone_shown: K4T file"; echo "\$'\\E''[2J': not a K4T file")
  run check check "$lone" "$utf8"
  check "check: a name with a C1 control quoted in its places" same_lines outs/check.out <(
    echo "$lone_shown:4:3: error: block opened by \"/*~A*/\" at line 3 is never closed"; echo 'x;'; echo '  ^'
    echo "$lone_shown:3:1: note: block opened here"; echo '/*~A*/'; echo '^'
    echo 'k4t: 1 of 2 files would not convert')
  run json check --format json "$lone" "$utf8"
  check "check --format json: C1 controls in names escaped" \
    bash -c 'grep -qF "{\"path\":\"b\\u009b2J.k4t\"," "$1" && grep -qF "{\"path\":\"a\\u009b2J.k4t\"," "$1"' _ outs/json.out
  run sarif check --format sarif "$lone"
  check "check --format sarif: the name percent-encoded" grep -qF '"uri":"b%9B2J.k4t"' outs/sarif.out
  run prep_in prep "$lone" outs/p.out
  check "prep: the input's name quoted in the error" has_text_line "parse error in 'b'\$'\\233''2J.k4t'" outs/prep_in.err
  run prep_out prep good.k4t "outs/$utf8"
  check "prep: the output path printed quoted" has_text_line "'outs/a'\$'\\302\\233''2J.k4t'" outs/prep_out.out
  run numbered numbered "$lone.missing" outs/n.out
  check "numbered: the input's name quoted in the error" has_text_line \
    "k4t: cannot open input file in 'b'\$'\\233''2J.k4t.missing': No such file or directory" outs/numbered.err
  rm -rf d2 && mkdir d2
  run convert convert --dest d2 "$lone" "$utf8"
  check "convert: the message names the file quoted" has_text_line "parse error in 'b'\$'\\233''2J.k4t'" outs/convert.err
  check "convert: the list of files not converted quoted" same_lines outs/convert.out <(echo "$lone_shown")
  run list check --files-from "$utf8.list"
  check "check --files-from: the list's name quoted" has_text_line \
    "k4t: cannot open input file in 'a'\$'\\302\\233''2J.k4t.list': No such file or directory" outs/list.err
  run usage check --format $'\x9b'
  check "a usage error quotes the word" has_text_line \
    "k4t: check: --format takes text, json or sarif, not \$'\\233'" outs/usage.err
  # shellcheck disable=SC2086
  check "names with controls: nothing but text reaches the terminal" plain_text $all_out
else
  skip "names that are no UTF-8: native only"
fi

# --- 4. a standard output that fails ---------------------------------------
if [ "$native" = yes ]; then
  # A full disk, a closed standard output: the reason of the write that
  # failed, once, from every command that prints there.
  commands=(
    "check bad.k4t"
    "check --format json bad.k4t"
    "check --format sarif bad.k4t"
    "filetype good.k4t"
    "prep good.k4t p.out"
    "numbered --quiet ctl.k4t n.out"
    "--version"
  )
  for c in "${commands[@]}"; do
    # shellcheck disable=SC2086
    "$k4t" $c >/dev/full 2>err
    check "$c >/dev/full: exit 1" test $? -eq 1
    check "$c >/dev/full: the reason, once" \
      same_lines err <(echo 'k4t: write error in standard output: No space left on device')
    # shellcheck disable=SC2086
    "$k4t" $c >&- 2>err
    check "$c >&-: exit 1" test $? -eq 1
    check "$c >&-: the reason, once" same_lines err <(echo 'k4t: write error in standard output: Bad file descriptor')
  done

  # A reader that goes away before a report is written (a closed pipe): the
  # report ends without a word, as grep's does, with status 1.  The path of
  # an output is no report: one that did not arrive is a write error.
  reader_gone() {  # reader_gone INPUT ARGS...: k4t ARGS reading in.fifo, fed INPUT
    local input=$1
    shift
    rm -f in.fifo out.fifo rc && mkfifo in.fifo out.fifo
    ( "$k4t" "$@" >out.fifo 2>err; echo $? >rc ) &
    exec 4<out.fifo  # the run starts once its standard output is open ...
    exec 4<&-        # ... and has no reader any more when it prints,
    cat "$input" >in.fifo  # which is after it has read its input
    wait
  }
  gone_cases=(
    "bad.k4t|check in.fifo|"
    "bad.k4t|check --format json in.fifo|"
    "bad.k4t|check --format sarif in.fifo|"
    "good.k4t|check --verbose in.fifo|"
    "good.k4t|filetype in.fifo|"
    "good.k4t|prep in.fifo p2.out|k4t: write error in standard output: Broken pipe"
  )
  for row in "${gone_cases[@]}"; do
    IFS='|' read -r input c said <<<"$row"
    # shellcheck disable=SC2086
    reader_gone "$input" $c
    check "$c, reader gone: exit 1" test "$(cat rc)" = 1
    if [ -z "$said" ]; then
      check "$c, reader gone: not a word" test ! -s err
    else
      check "$c, reader gone: the reason" same_lines err <(echo "$said")
    fi
  done

  # A report longer than any pipe holds (a long line's excerpt is a window
  # of it: 20,000 reports of a line of 99 bytes), cut by head -1: the first
  # line, and not a word more.
  { head -c 88 /dev/zero | tr '\0' x; echo ' /*~E:A1*/'; } > long.k4t
  yes long.k4t | head -20000 > long.list
  "$k4t" check --numbered-tags --files-from long.list >whole 2>&1
  check "a long report: longer than a pipe holds" test "$(wc -c <whole)" -gt 4000000
  "$k4t" check --numbered-tags --files-from long.list 2>err | head -1 >first
  check "check | head -1: exit 1" test "${PIPESTATUS[0]}" -eq 1
  check "check | head -1: the first line" same_lines first <(head -1 whole)
  check "check | head -1: not a word more" test ! -s err
else
  skip "a standard output that fails: native only"
fi

finish
