#!/usr/bin/env bash
# End-to-end checks of k4t: exit codes, what goes to stdout and stderr, and
# byte-exact outputs compared with cmp.  Most runs are rows of tables (see
# run_rows in harness.sh): a name, the arguments, the exit status and what
# the run must leave; pipes, FIFOs, limits and terminals follow as code.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# --- fixtures ------------------------------------------------------------
header='/*~XSF_LANGUAGE: C/C++*/'
pad='int padding_so_that_the_file_type_test_reads_fifty_characters;'
printf '%s\n%s\n/*~A*/\nx;\n/*~E*/\n' "$header" "$pad" | crlf > good.k4t
printf '%s\n%s\n/*~E*/\n' "$header" "$pad" | crlf > bad.k4t
printf '%s\n%s\n/* open\nx;\n' "$header" "$pad" | crlf > repaired.k4t
printf 'no header\n' > short.c
printf '/*~A:1*/\nx;\n/*~E:A1*/\n' | crlf > num_good.k4t
printf '/*~A:1*/\nx;\n' | crlf > num_bad.k4t
printf 'a;\n/*~E:A1*/\nb;\n' | crlf > num_stray.k4t
{
  printf '/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n'
  printf '%s\n' "$pad" '/* VarnoKIT ( 0 */' 'x;' '/* VarnoKIT ) */' '/* VarnoKIT ) */'
} | crlf > good.expected
# Sources that a run must refuse to write over.
for f in same stdin_self; do cp good.k4t $f.k4t; done
cp num_good.k4t num_stdin_self.k4t
mkdir -p a b dest1 dest8 ndest self edest zdest
cp good.k4t a/same.k4t
printf '%s\n%s\n/*~A*/\nfrom b;\n/*~E*/\n' "$header" "$pad" | crlf > b/same.k4t
cp good.k4t self/in.k4t
cp num_good.k4t self/num.k4t
for f in b1.c A2.c a1.c B2.c; do cp short.c "$f"; done
printf 'good.k4t\nbad.k4t\n' > list.txt
mkdir -p examples && cp -r "$src"/examples/legacy "$src"/examples/numbered examples/
end_tag_error='error: end tag "/*~E*/" closes no open block'
open_comment='comment opened here is still open at the end of the file'
open_block='error: block opened by "/*~A:1*/" at line 1 is never closed'

# --- prep and numbered ---------------------------------------------------
run_rows \
  "prep | prep good.k4t good.out | 0 | stdout reads good.out | stderr empty | good.out same good.expected" \
  "prep: a parse error | prep bad.k4t bad.out | 1 | stderr line parse error in bad.k4t" \
  "prep: a repaired error | prep repaired.k4t rep.out | 0 | stderr line parse error in repaired.k4t" \
  "prep in a pipe | prep - - < good.k4t | 0 | stdout same good.expected" \
  "prep from stdin into the file it reads | prep - stdin_self.k4t < stdin_self.k4t | 1 | stdin_self.k4t same good.k4t | stderr line k4t: refused: the output stdin_self.k4t is an input file | stdout empty" \
  "prep: output = input | prep same.k4t same.k4t | 1 | same.k4t same good.k4t" \
  "prep: a missing input | prep missing.k4t x.out | 1 | stderr has missing.k4t" \
  "numbered | numbered num_good.k4t num.out | 0 | num.out begins /* VarnoKIT V7.5 */\r\n" \
  "numbered: an error | numbered num_bad.k4t numbad.out | 1 | stdout is Fehler: parse error" \
  "numbered in a pipe | numbered - - < num_good.k4t | 0 | stdout same num.out" \
  "numbered --keep-partial: the translation before the error | numbered --keep-partial num_stray.k4t num_stray.out | 1" \
  "numbered to stdout: the output is the translation alone, Fehler on stderr | numbered num_stray.k4t - | 1 | stdout same num_stray.out | stderr first Fehler: parse error" \
  "numbered from stdin into the file it reads | numbered - num_stdin_self.k4t < num_stdin_self.k4t | 1 | num_stdin_self.k4t same num_good.k4t | stderr line k4t: refused: the output num_stdin_self.k4t is an input file"

tmp=$("$to_local" "$("$k4t" prep good.k4t | tr -d '\r')")
check "prep temporary file is TZW" bash -c "case \$(basename \"\$1\") in TZW*) exit 0;; esac; exit 1" _ "$tmp"
check "prep temporary file content" cmp -s "$tmp" good.expected
rm -f "$tmp"

# --- filetype and convert ------------------------------------------------
run_rows \
  "filetype: a K4T file | filetype good.k4t | 0" \
  "filetype: one file is not | filetype good.k4t short.c | 1 | stdout lines 2" \
  "convert | convert --dest dest1 --jobs 1 good.k4t bad.k4t short.c a/same.k4t b/same.k4t | 1 | stderr line short.c is not a K4T File. | stdout reads bad.k4t\nshort.c | stderr line parse error in bad.k4t | stderr line k4t: 2 of 5 files not converted | dest1/good.k4t same good.expected | dest1/same.k4t has from b; | dest1/short.c missing" \
  "convert lists without regard to case | convert --dest dest1 b1.c A2.c a1.c B2.c | 1 | stdout reads a1.c\nA2.c\nb1.c\nB2.c" \
  "numbered convert | convert --numbered-tags --dest ndest num_good.k4t num_bad.k4t | 1 | stderr line parse error in num_bad.k4t. | stdout reads num_bad.k4t | ndest/num_good.k4t same num.out" \
  "convert refuses to overwrite its source | convert --dest self self/in.k4t | 1 | self/in.k4t same good.k4t | stdout reads self/in.k4t" \
  "numbered convert refuses to overwrite its source | convert --numbered-tags --dest self self/num.k4t | 1 | self/num.k4t same num_good.k4t | stdout reads self/num.k4t"

# Many files: --jobs 8 gives exactly what --jobs 1 gives.
mkdir -p many
for i in $(seq 1 60); do
  if [ $((i % 7)) -eq 0 ]; then cp bad.k4t many/f$i.k4t; else
    printf '%s\n%s\n/*~A*/\nfile %d;\n/*~E*/\n' "$header" "$pad" "$i" | crlf > many/f$i.k4t; fi
done
"$k4t" convert --dest dest1 --jobs 1 many/* a/same.k4t b/same.k4t >l1 2>m1
"$k4t" convert --dest dest8 --jobs 8 many/* a/same.k4t b/same.k4t >l8 2>m8
check "parallel list identical" cmp -s l1 l8
check "parallel messages identical" cmp -s m1 m8
check "parallel outputs identical" diff -r <(cd dest1 && for f in f* same.k4t; do echo $f; cat $f; done) \
                                           <(cd dest8 && for f in f* same.k4t; do echo $f; cat $f; done)

# --- check ---------------------------------------------------------------
run_rows \
  "check | check good.k4t bad.k4t repaired.k4t short.c | 1 | stderr empty | stdout first bad.k4t:3:1: $end_tag_error\n/*~E*/\n^ | stdout line repaired.k4t:3:1: warning: $open_comment | stdout line short.c:1:1: error: not a K4T file (it holds only 10 characters; the test reads the first 50 characters) | stdout last k4t: 2 of 4 files would not convert | stdout lacks good.k4t" \
  "check json | check --format=json good.k4t bad.k4t | 1 | stdout lines 2 | stdout line {\"path\":\"good.k4t\",\"mode\":\"legacy\",\"result\":\"converts\",\"diagnostics\":[]} | stdout line {\"path\":\"bad.k4t\",\"mode\":\"legacy\",\"result\":\"fails\",\"diagnostics\":[{\"severity\":\"error\",\"line\":3,\"column\":1,\"message\":\"end tag \\\"/*~E*/\\\" closes no open block\",\"notes\":[]}]} | stderr line k4t: 1 of 2 files would not convert" \
  "check --files-from LIST with files | check --files-from list.txt num_good.k4t | 1 | stdout last k4t: 2 of 3 files would not convert" \
  "check --numbered-tags | check --numbered-tags num_good.k4t -- num_bad.k4t | 1 | stdout line num_bad.k4t:2:3: $open_block" \
  "check - with --files-from -: a usage error | check - --files-from - | 2" \
  "check: legacy examples convert, and a clean run says nothing | check examples/legacy/*.k4t | 0 | stdout empty | stderr empty" \
  "check: numbered examples convert, and a clean run says nothing | check --numbered-tags examples/numbered/*.k4t | 0 | stdout empty | stderr empty" \
  "a warning passes | check repaired.k4t | 0" \
  "--werror: a warning fails, told as an error | check --werror repaired.k4t | 1 | stdout line repaired.k4t:3:1: error: $open_comment" \
  "sarif | check --format sarif good.k4t bad.k4t repaired.k4t | 1 | stdout begins {\"version\":\"2.1.0\", | stderr line k4t: 1 of 3 files would not convert"
check "sarif: a result per diagnostic" test "$(grep -o '"ruleId"' stdout | wc -l)" -eq 2

# A NUL-separated list on standard input carries any file name (on Windows
# no name holds a line feed).
odd='odd
name.k4t'
[ "$native" = yes ] || odd='odd name.k4t'
cp good.k4t "$odd"
printf 'good.k4t\0%s\0' "$odd" | "$k4t" check --verbose -0 --files-from - >report 2>&1
check "check -0 --files-from - exit 0" test $? -eq 0
check "check -0 --files-from -: both files" test "$(lines report)" = "k4t: 0 of 2 files would not convert"

# One read of each input: a pipe, a FIFO and "-" get the file's own verdict.
"$k4t" check bad.k4t >report.file 2>&1
sed 's/^bad\.k4t:/NAME:/' report.file >report.expected
cat bad.k4t | "$k4t" check --stdin-filename NAME - >report 2>&1
check "check -: exit 1" test $? -eq 1
check "check -: the file's report under --stdin-filename" cmp -s report report.expected
if [ "$native" = yes ]; then
  cat bad.k4t | "$k4t" check /dev/stdin | sed 's|^/dev/stdin:|NAME:|' >report 2>&1
  check "check /dev/stdin on a pipe: the file's report" cmp -s report report.expected
  mkfifo bad.fifo
  cat bad.k4t >bad.fifo &
  "$k4t" check bad.fifo | sed 's/^bad\.fifo:/NAME:/' >report 2>&1
  wait
  check "check on a FIFO: the file's report" cmp -s report report.expected
fi

# --- --explain: today's messages first, unchanged, then check's report ----
run_rows \
  "prep --explain: the error text first | prep --explain bad.k4t bad.out | 1 | stderr first parse error in bad.k4t\nbad.k4t:3:1: $end_tag_error" \
  "prep --explain repaired: the warning | prep --explain repaired.k4t rep.out | 0 | stderr line repaired.k4t:3:1: warning: $open_comment" \
  "numbered --explain: Fehler print unchanged, the open block | numbered --explain num_bad.k4t nb.out | 1 | stdout is Fehler: parse error | stderr line num_bad.k4t:2:3: $open_block" \
  "convert --explain: list unchanged | convert --explain --dest edest good.k4t bad.k4t short.c | 1 | stdout reads bad.k4t\nshort.c"
check "convert --explain: each file's diagnostics" \
  test "$(lines stderr | grep -c '^bad.k4t:3:1: error: \|^short.c:1:1: error: not a K4T file')" -eq 2

# --- endless input --------------------------------------------------------
# Both translators stop at the stack overflow that the first 30,000
# characters decide, in bounded memory (no full read of the input).
if [ -z "${3:-}" ] && [ -r /dev/zero ]; then
  # The bound on memory, where the binary starts under it at all (a
  # sanitizer build reserves far more address space).
  limit=300000
  (ulimit -v $limit; exec "$k4t" --version) >/dev/null 2>&1 || limit=unlimited
  (ulimit -v $limit; exec timeout 20 "$k4t" prep /dev/zero endless.out) >/dev/null 2>err
  check "prep /dev/zero exits 1" test $? -eq 1
  check "prep /dev/zero overflows" test "$(head -n 1 err)" = "parser stack overflow in /dev/zero"
  (ulimit -v $limit; exec timeout 20 "$k4t" numbered /dev/zero endless.out) >out 2>err
  check "numbered /dev/zero exits 1" test $? -eq 1
  check "numbered /dev/zero overflows" test "$(cat out)" = "Fehler: parser stack overflow"
  # A listener shows the line where the run stopped, read on only so far.
  (ulimit -v $limit; exec timeout 20 "$k4t" check --numbered-tags /dev/zero) >report 2>err
  check "check /dev/zero exits 1" test $? -eq 1
  check "check /dev/zero: the overflow" test "$(head -n 1 report)" = \
    "/dev/zero:1:29999: error: structure too deep or too long for the 30,000-entry parser stack"
  (ulimit -v $limit; exec timeout 20 "$k4t" prep --explain /dev/zero endless.out) >/dev/null 2>err
  check "prep --explain /dev/zero exits 1" test $? -eq 1
  check "prep --explain /dev/zero: the error text, then the overflow" \
    test "$(head -n 2 err)" = "$(printf 'parser stack overflow in /dev/zero\n/dev/zero:1:29999: error: structure too deep or too long for the 30,000-entry parser stack')"
fi

# --- colours -------------------------------------------------------------
esc=$(printf '\033')
"$k4t" check --color=always bad.k4t >colored
check "--color=always colours" grep -q "$esc" colored
check "--color=always: the same text without its colours" \
  test "$(sed "s/$esc\[[0-9;]*m//g" colored)" = "$("$k4t" check --color=never bad.k4t)"
"$k4t" check bad.k4t >plain
check "--color=auto: no colour into a file" bash -c '! grep -q "$1" "$2"' _ "$esc" plain
if [ "$native" = yes ] && command -v script >/dev/null; then
  # A terminal that can colour, whatever the one running the tests is.
  TERM=xterm script -qc "env -u NO_COLOR '$k4t' check bad.k4t" /dev/null >tty_out </dev/null
  check "--color=auto: colour on a terminal" grep -q "$esc" tty_out
  NO_COLOR=1 script -qc "'$k4t' check bad.k4t" /dev/null >tty_out </dev/null
  check "NO_COLOR: none on a terminal" bash -c '! grep -q "$1" "$2"' _ "$esc" tty_out
fi

# --- lists and streams ---------------------------------------------------
printf 'bad.k4t\0short.c\0' > zlist.expected
run_rows \
  "convert -0: paths only, NUL-ended, reasons on stderr, one line each naming its file | convert -0 --dest zdest good.k4t bad.k4t short.c | 1 | stdout same zlist.expected | stderr first parse error in bad.k4t | stderr line short.c is not a K4T File. | stderr last k4t: 2 of 3 files not converted"
check "convert -0: the list feeds xargs -0" test "$(xargs -0 -n1 < stdout | tr '\n' ' ')" = "bad.k4t short.c "
"$k4t" numbered --explain num_bad.k4t nb.out >both 2>&1
check "numbered --explain: Fehler, then the explanation on a line of its own" \
  test "$(lines both | head -n 2 | cut -c1-24)" = "$(printf 'Fehler: parse error\nnum_bad.k4t:2:3: error: ')"
"$k4t" numbered --explain num_bad.k4t - >/dev/null 2>both
check "numbered --explain into stdout: the explanation on a line of its own" \
  test "$(lines both | head -n 2 | cut -c1-24)" = "$(printf 'Fehler: parse error\nnum_bad.k4t:2:3: error: ')"
# --explain listens to the conversion itself, so an input that can be read
# only once (a pipe, /dev/stdin, <(...), a FIFO) gets the file's explanation.
same_explanation() {  # same_explanation NAME: err, with NAME shown as $file, is the file's
  sed "s|$1|$file|g" err | cmp -s - explain.expected
}
for run in "prep bad.k4t" "numbered num_bad.k4t"; do
  cmd=${run% *} file=${run#* }
  "$k4t" "$cmd" --explain "$file" ex.out >/dev/null 2>explain.expected
  check "$cmd --explain: an explanation to compare with" grep -q ": error: " explain.expected
  cat "$file" | "$k4t" "$cmd" --explain - ex.out >/dev/null 2>err
  check "$cmd --explain -: the file's explanation" same_explanation '<stdin>'
  if [ "$native" = yes ]; then
    cat "$file" | "$k4t" "$cmd" --explain /dev/stdin ex.out >/dev/null 2>err
    check "$cmd --explain /dev/stdin on a pipe: the file's explanation" same_explanation /dev/stdin
    "$k4t" "$cmd" --explain <(cat "$file") ex.out >/dev/null 2>err
    check "$cmd --explain <(...): the file's explanation" same_explanation '/dev/fd/[0-9]*'
    mkfifo ex.fifo
    cat "$file" >ex.fifo &
    # The bound ends a broken build that opens the FIFO twice (and waits).
    timeout 60 "$k4t" "$cmd" --explain ex.fifo ex.out >/dev/null 2>err
    wait
    rm ex.fifo
    check "$cmd --explain on a FIFO: the file's explanation" same_explanation ex.fifo
  fi
done
if [ "$native" = yes ]; then
  for file in bad.k4t short.c; do
    "$k4t" convert --explain --dest edest "$file" good.k4t bad.k4t >/dev/null 2>explain.expected
    check "convert --explain ($file): each file given explained" \
      test "$(grep -c '^bad.k4t:3:1: error: \|^short.c:1:1: error: not a K4T file' explain.expected)" -eq 2
    mkfifo ex.fifo
    cat "$file" >ex.fifo &
    timeout 60 "$k4t" convert --explain --dest edest ex.fifo good.k4t bad.k4t >/dev/null 2>err
    wait
    rm ex.fifo
    check "convert --explain on a FIFO ($file): the file's explanation" same_explanation ex.fifo
  done
fi

# --- usage ---------------------------------------------------------------
# Each a usage error (exit 2): a message from k4t, or one that names the
# command's help.
for args in "convert good.k4t" "convert --dest d" "convert --dest d --jobs 0 x" "convert --bogus" \
            "frobnicate" "prep" "numbered one" "check" "check --format xml good.k4t" \
            "check --bogus good.k4t" "check --files-from" "check - -"; do
  run_row "usage error: $args | $args | 2 | stderr line-begins k4t: "
done
# A list that cannot be read is no usage error: the run fails as for a file.
run_row "check --files-from missing.list | check --files-from missing.list | 1 | stderr line-begins k4t: cannot open input file in missing.list: "
for args in "check --werror=yes good.k4t" "check --format" "check --color=sometimes good.k4t" "prep -x in"; do
  run_row "usage error: $args | $args | 2 | stderr line Try 'k4t ${args%% *} --help'."
done
run_rows \
  "help | --help | 0 | stdout has usage: k4t" \
  "version | --version | 0 | stdout has 7.5" \
  "check --help lists every option | check --help | 0 | stdout has   --numbered-tags | stdout has   --format | stdout has   --files-from | stdout has   --null | stdout has   --stdin-filename | stdout has   --werror | stdout has   --color"
for command in prep numbered filetype convert check; do
  run_row "$command --help | $command --help | 0"
  check "$command --help: its usage line" test "$(lines stdout | head -n 1 | cut -d' ' -f1-3)" = "usage: k4t $command"
  "$k4t" help $command >help.expected
  check "$command --help: the same as help $command" cmp -s stdout help.expected
done

# --- man page and bash completion (made from the command table) ------------
if [ "$native" = yes ]; then
  "$k4t" --print-man-page >k4t.1
  if command -v groff >/dev/null; then
    check "man page: groff takes it without a warning" test -z "$(groff -man -ww -z k4t.1 2>&1)"
  fi
  check "man page: every command and option" bash -c 'for w in prep numbered filetype convert check \
    "\\-\\-werror" "\\-\\-stdin\\-filename" "\\-\\-keep\\-partial" "\\-\\-jobs N, \\-j" NO_COLOR; do
    grep -qF -- "$w" "$1" || { echo "missing: $w"; exit 1; }; done' _ k4t.1
  "$k4t" --print-bash-completion >k4t.bash
  complete_words() {  # complete_words WORD... : what completing the last word offers
    bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _k4t; printf "%s\n" "${COMPREPLY[@]}"' \
      _ k4t.bash "$@" | sort | tr '\n' ' '
  }
  mkdir -p cdir.d
  # The words typed | what completing the last one offers.
  for row in "k4t c|check convert " "k4t check --w|--werror " "k4t check --format s|sarif " \
             "k4t convert --dest cdir|cdir.d "; do
    typed=${row%%|*}
    # shellcheck disable=SC2086  # the words typed, one argument each
    check "completion of \"$typed\"" test "$(complete_words $typed)" = "${row#*|}"
  done
fi

finish
