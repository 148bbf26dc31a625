#!/usr/bin/env bash
# End-to-end checks of k4t: exit codes, what goes to stdout and stderr, and
# byte-exact outputs compared with cmp.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
has_text() { lines "$2" | grep -qxF -- "$1"; }  # has_line with $1 taken literally

# --- fixtures ------------------------------------------------------------
header='/*~XSF_LANGUAGE: C/C++*/'
pad='int padding_so_that_the_file_type_test_reads_fifty_characters;'
printf '%s\n%s\n/*~A*/\nx;\n/*~E*/\n' "$header" "$pad" | crlf > good.k4t
printf '%s\n%s\n/*~E*/\n' "$header" "$pad" | crlf > bad.k4t
printf '%s\n%s\n/* open\nx;\n' "$header" "$pad" | crlf > repaired.k4t
printf 'no header\n' > short.c
printf '/*~A:1*/\nx;\n/*~E:A1*/\n' | crlf > num_good.k4t
printf '/*~A:1*/\nx;\n' | crlf > num_bad.k4t
{
  printf '/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n'
  printf '%s\n' "$pad" '/* VarnoKIT ( 0 */' 'x;' '/* VarnoKIT ) */' '/* VarnoKIT ) */'
} | crlf > good.expected

# --- prep ----------------------------------------------------------------
out=$("$k4t" prep good.k4t good.out 2>err | tr -d '\r')
check "prep exit 0" test $? -eq 0
check "prep prints output path" test "$out" = good.out
check "prep no error line" test ! -s err
check "prep output bytes" cmp -s good.out good.expected

"$k4t" prep bad.k4t bad.out >/dev/null 2>err
check "prep parse error exits 1" test $? -eq 1
check "prep prints error text" has_line "parse error in bad.k4t" err

"$k4t" prep repaired.k4t rep.out >/dev/null 2>err
check "prep repaired exits 0" test $? -eq 0
check "prep repaired prints error text" has_line "parse error in repaired.k4t" err

tmp=$("$to_local" "$("$k4t" prep good.k4t | tr -d '\r')")
check "prep temporary file is TZW" bash -c "case \$(basename \"\$1\") in TZW*) exit 0;; esac; exit 1" _ "$tmp"
check "prep temporary file content" cmp -s "$tmp" good.expected
rm -f "$tmp"

"$k4t" prep - - < good.k4t > piped.out
check "prep in a pipe" cmp -s piped.out good.expected
# Standard input read from the output's own file: refused, the source kept.
cp good.k4t stdin_self.k4t
"$k4t" prep - stdin_self.k4t < stdin_self.k4t >out 2>err
check "prep from stdin into the file it reads: exit 1" test $? -eq 1
check "prep from stdin into the file it reads: source kept" cmp -s stdin_self.k4t good.k4t
check "prep from stdin into the file it reads: refused" has_line "k4t: refused: the output stdin_self.k4t is an input file" err
check "prep from stdin into the file it reads: no path printed" test ! -s out

cp good.k4t same.k4t
"$k4t" prep same.k4t same.k4t >/dev/null 2>err
check "prep refuses output = input" test $? -eq 1
check "prep keeps the input" cmp -s same.k4t good.k4t

"$k4t" prep missing.k4t x.out >/dev/null 2>err
check "prep missing input exits 1" test $? -eq 1
check "prep missing input names it" grep -q "missing.k4t" err

# --- numbered ------------------------------------------------------------
"$k4t" numbered num_good.k4t num.out >stdout
check "numbered exit 0" test $? -eq 0
check "numbered output header" bash -c "head -c 21 num.out | cmp -s - <(printf '/* VarnoKIT V7.5 */\r\n')"
"$k4t" numbered num_bad.k4t numbad.out >stdout
check "numbered error exits 1" test $? -eq 1
check "numbered prints Fehler on stdout" test "$(cat stdout)" = "Fehler: parse error"
"$k4t" numbered - - < num_good.k4t > num_piped.out
check "numbered in a pipe" cmp -s num_piped.out num.out
printf 'a;\n/*~E:A1*/\nb;\n' | crlf > num_stray.k4t
"$k4t" numbered --keep-partial num_stray.k4t num_stray.out >/dev/null
"$k4t" numbered num_stray.k4t - > num_stray.piped 2>err
check "numbered to stdout: the output is the translation alone" cmp -s num_stray.piped num_stray.out
check "numbered to stdout: Fehler on stderr" test "$(cat err)" = "Fehler: parse error"
cp num_good.k4t num_stdin_self.k4t
"$k4t" numbered - num_stdin_self.k4t < num_stdin_self.k4t >/dev/null 2>err
check "numbered from stdin into the file it reads: exit 1" test $? -eq 1
check "numbered from stdin into the file it reads: source kept" cmp -s num_stdin_self.k4t num_good.k4t
check "numbered from stdin into the file it reads: refused" has_line "k4t: refused: the output num_stdin_self.k4t is an input file" err

# --- filetype ------------------------------------------------------------
"$k4t" filetype good.k4t > ft
check "filetype yes" test $? -eq 0
"$k4t" filetype good.k4t short.c > ft
check "filetype any no exits 1" test $? -eq 1
check "filetype one line per file" test "$(wc -l < ft)" -eq 2

# --- convert -------------------------------------------------------------
mkdir -p a b dest1 dest8
cp good.k4t a/same.k4t
printf '%s\n%s\n/*~A*/\nfrom b;\n/*~E*/\n' "$header" "$pad" | crlf > b/same.k4t
"$k4t" convert --dest dest1 --jobs 1 good.k4t bad.k4t short.c a/same.k4t b/same.k4t >list1 2>msg1
check "convert exit 1 when a file fails" test $? -eq 1
check "convert rejects non-K4T file" has_line "short.c is not a K4T File." msg1
check "convert not-converted list, sorted, paths only" \
  test "$(lines list1)" = "$(printf 'bad.k4t\nshort.c')"
check "convert names each reason on stderr" has_line "parse error in bad.k4t" msg1
check "convert counts in one wording" has_line "k4t: 2 of 5 files not converted" msg1
check "convert output bytes" cmp -s dest1/good.k4t good.expected
check "convert: the later same-name file wins" grep -q "from b;" dest1/same.k4t
check "convert writes no output for a rejected file" test ! -e dest1/short.c
# The list box's order: letters compare without their case.
for f in b1.c A2.c a1.c B2.c; do cp short.c "$f"; done
"$k4t" convert --dest dest1 b1.c A2.c a1.c B2.c >list_case 2>/dev/null
check "convert lists without regard to case" test "$(lines list_case | tr '\n' ' ')" = "a1.c A2.c b1.c B2.c "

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

mkdir -p ndest
"$k4t" convert --numbered-tags --dest ndest num_good.k4t num_bad.k4t >nlist 2>nmsg
check "numbered convert exit 1" test $? -eq 1
check "numbered convert message" has_line "parse error in num_bad.k4t." nmsg
check "numbered convert list" test "$(lines nlist)" = "num_bad.k4t"
check "numbered convert output" cmp -s ndest/num_good.k4t num.out

mkdir -p self
cp good.k4t self/in.k4t
cp num_good.k4t self/num.k4t
"$k4t" convert --dest self self/in.k4t >list 2>/dev/null
check "convert refuses to overwrite its source" cmp -s self/in.k4t good.k4t
check "convert lists the refused source" test "$(lines list)" = self/in.k4t
"$k4t" convert --numbered-tags --dest self self/num.k4t >list 2>err
check "numbered convert refuses to overwrite its source" cmp -s self/num.k4t num_good.k4t
check "numbered convert lists the refused source" test "$(lines list)" = self/num.k4t

# --- check ---------------------------------------------------------------
"$k4t" check good.k4t bad.k4t repaired.k4t short.c >report 2>err
check "check exit 1 when a file would not convert" test $? -eq 1
check "check writes nothing on stderr" test ! -s err
check "check: error at the end tag, source line, caret" \
  test "$(lines report | sed -n 1,3p)" = "$(printf 'bad.k4t:3:1: error: end tag "/*~E*/" closes no open block\n/*~E*/\n^')"
check "check: repaired comment is a warning" \
  has_text 'repaired.k4t:3:1: warning: comment opened here is still open at the end of the file' report
check "check: file-type test" \
  has_text 'short.c:1:1: error: not a K4T file (it holds only 10 characters; the test reads the first 50 characters)' report
check "check: summary" test "$(lines report | tail -n 1)" = "k4t: 2 of 4 files would not convert"
check "check: nothing about the good file" test "$(grep -c '^good.k4t' report)" -eq 0

"$k4t" check --format=json good.k4t bad.k4t >report 2>err
check "check json exit 1" test $? -eq 1
check "check json: one object per file" test "$(lines report | wc -l)" -eq 2
check "check json: good file" has_text \
  '{"path":"good.k4t","mode":"legacy","result":"converts","diagnostics":[]}' report
check "check json: bad file" has_text \
  '{"path":"bad.k4t","mode":"legacy","result":"fails","diagnostics":[{"severity":"error","line":3,"column":1,"message":"end tag \"/*~E*/\" closes no open block","notes":[]}]}' report
check "check json: summary on stderr" has_text "k4t: 1 of 2 files would not convert" err

# A NUL-separated list on standard input carries any file name (on Windows
# no name holds a line feed).
odd='odd
name.k4t'
[ "$native" = yes ] || odd='odd name.k4t'
cp good.k4t "$odd"
printf 'good.k4t\0%s\0' "$odd" | "$k4t" check -0 --files-from - >report 2>&1
check "check -0 --files-from - exit 0" test $? -eq 0
check "check -0 --files-from -: both files" test "$(lines report)" = "k4t: 0 of 2 files would not convert"
printf 'good.k4t\nbad.k4t\n' > list.txt
"$k4t" check --files-from list.txt num_good.k4t >report 2>&1
check "check --files-from LIST with files" test $? -eq 1
check "check --files-from LIST summary" test "$(lines report | tail -n 1)" = "k4t: 2 of 3 files would not convert"
"$k4t" check --numbered-tags num_good.k4t -- num_bad.k4t >report 2>&1
check "check --numbered-tags exit 1" test $? -eq 1
check "check --numbered-tags: the open block" has_text \
  'num_bad.k4t:2:3: error: block opened by "/*~A:1*/" at line 1 is never closed' report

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
"$k4t" check - --files-from - </dev/null >report 2>&1
check "check - with --files-from -: usage error" test $? -eq 2

mkdir -p examples && cp -r "$src"/examples/legacy "$src"/examples/numbered examples/
"$k4t" check examples/legacy/*.k4t >report 2>&1
check "check: legacy examples convert" test $? -eq 0
check "check: legacy examples report nothing" test "$(lines report)" = "k4t: 0 of 2 files would not convert"
"$k4t" check --numbered-tags examples/numbered/*.k4t >report 2>&1
check "check: numbered examples convert" test $? -eq 0
check "check: numbered examples report nothing" test "$(lines report)" = "k4t: 0 of 2 files would not convert"

# --explain: today's messages first, unchanged, then check's report.
"$k4t" prep --explain bad.k4t bad.out >/dev/null 2>err
check "prep --explain exit 1" test $? -eq 1
check "prep --explain: the error text first" \
  test "$(lines err | sed -n 1,2p)" = "$(printf 'parse error in bad.k4t\nbad.k4t:3:1: error: end tag "/*~E*/" closes no open block')"
"$k4t" prep --explain repaired.k4t rep.out >/dev/null 2>err
check "prep --explain repaired exit 0" test $? -eq 0
check "prep --explain repaired: the warning" \
  has_text 'repaired.k4t:3:1: warning: comment opened here is still open at the end of the file' err
"$k4t" numbered --explain num_bad.k4t nb.out >out 2>err
check "numbered --explain exit 1" test $? -eq 1
check "numbered --explain: Fehler print unchanged" test "$(cat out)" = "Fehler: parse error"
check "numbered --explain: the open block" \
  has_text 'num_bad.k4t:2:3: error: block opened by "/*~A:1*/" at line 1 is never closed' err
mkdir -p edest
"$k4t" convert --explain --dest edest good.k4t bad.k4t short.c >list 2>err
check "convert --explain exit 1" test $? -eq 1
check "convert --explain: list unchanged" test "$(lines list)" = "$(printf 'bad.k4t\nshort.c')"
check "convert --explain: after the summary" \
  test "$(lines err | sed -n '/files not converted$/,$p' | grep -c '^bad.k4t:3:1: error: \|^short.c:1:1: error: not a K4T file')" -eq 2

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
  check "prep /dev/zero overflows" test "$(cat err)" = "parser stack overflow in /dev/zero"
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

# --- for CI and editors --------------------------------------------------
"$k4t" check repaired.k4t >report 2>&1
check "a warning passes" test $? -eq 0
"$k4t" check --werror repaired.k4t >report 2>&1
check "--werror: a warning fails" test $? -eq 1
check "--werror: told as an error" has_text 'repaired.k4t:3:1: error: comment opened here is still open at the end of the file' report
"$k4t" check --format sarif good.k4t bad.k4t repaired.k4t >sarif 2>err
check "sarif exit 1" test $? -eq 1
check "sarif: one log on stdout" test "$(head -c 19 sarif)" = '{"version":"2.1.0",'
check "sarif: the summary on stderr" has_text "k4t: 1 of 3 files would not convert" err
check "sarif: a result per diagnostic" test "$(grep -o '"ruleId"' sarif | wc -l)" -eq 2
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
mkdir -p zdest
"$k4t" convert -0 --dest zdest good.k4t bad.k4t short.c >zlist 2>zerr
check "convert -0: paths only, NUL-ended" cmp -s zlist <(printf 'bad.k4t\0short.c\0')
check "convert -0: the list feeds xargs -0" test "$(xargs -0 -n1 < zlist | tr '\n' ' ')" = "bad.k4t short.c "
check "convert -0: reasons on stderr, one line each naming its file" \
  test "$(lines zerr)" = "$(printf 'parse error in bad.k4t\nshort.c is not a K4T File.\nk4t: 2 of 3 files not converted')"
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
for args in "convert good.k4t" "convert --dest d" "convert --dest d --jobs 0 x" "convert --bogus" \
            "frobnicate" "prep" "numbered one" "check" "check --format xml good.k4t" \
            "check --bogus good.k4t" "check --files-from" "check --files-from missing.list" "check - -"; do
  "$k4t" $args >/dev/null 2>err
  check "usage error: $args" test $? -eq 2
  check "usage error explained: $args" grep -q "^k4t: " err
done
for args in "check --werror=yes good.k4t" "check --format" "check --color=sometimes good.k4t" "prep -x in"; do
  "$k4t" $args >/dev/null 2>err
  check "usage error: $args" test $? -eq 2
  check "usage error names the command's help: $args" has_text "Try 'k4t ${args%% *} --help'." err
done
"$k4t" --help | grep -q "usage: k4t"
check "help" test $? -eq 0
for command in prep numbered filetype convert check; do
  "$k4t" $command --help >help 2>err
  check "$command --help exit 0" test $? -eq 0
  check "$command --help: its usage line" test "$(lines help | head -n 1 | cut -d' ' -f1-3)" = "usage: k4t $command"
  check "$command --help: the same as help $command" cmp -s help <("$k4t" help $command)
done
"$k4t" check --help >help
check "check --help lists every option" bash -c 'for o in --numbered-tags --format --files-from --null \
  --stdin-filename --werror --color; do grep -q -- "  $o" "$1" || exit 1; done' _ help
"$k4t" --version | grep -q "7.5"
check "version" test $? -eq 0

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
  check "completion: commands" test "$(complete_words k4t c)" = "check convert "
  check "completion: a command's options" test "$(complete_words k4t check --w)" = "--werror "
  check "completion: an option's words" test "$(complete_words k4t check --format s)" = "sarif "
  mkdir -p cdir.d
  check "completion: --dest takes folders" test "$(complete_words k4t convert --dest cdir)" = "cdir.d "
fi

finish
