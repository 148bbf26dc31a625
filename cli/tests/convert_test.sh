#!/usr/bin/env bash
# What prep, numbered, convert and check tell about a file: where a failure
# is (by default, on stderr, as check words it), which command or option a
# file of the other mode wants, folders as operands, convert --check, the
# names in messages, and a make run that stops at a failing file.  Runs are
# rows of tables (see run_rows in harness.sh).  Natively and as k4t.exe
# under Wine (links, FIFOs, control characters and make natively only).
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# --- fixtures ------------------------------------------------------------
header='/*~XSF_LANGUAGE: C/C++*/'
pad='int padding_so_that_the_file_type_test_reads_fifty_characters;'
legacy_file() {  # legacy_file PATH TEXT: a K4T file with one block holding TEXT
  mkdir -p "$(dirname "$1")"
  printf '%s\n%s\n/*~A*/\n%s;\n/*~E*/\n' "$header" "$pad" "$2" | crlf > "$1"
}
legacy_file good.k4t x
printf '%s\n%s\n/*~E*/\n' "$header" "$pad" | crlf > bad.k4t
printf '%s\n%s\n/* open\nx;\n' "$header" "$pad" | crlf > repaired.k4t
printf '%s\n/*~A:1*/\nx;\n/*~E:A1*/\n' "$header" | crlf > num_good.k4t
printf '%s\n/*~A:1*/\nx;\n' "$header" | crlf > num_bad.k4t
# A legacy file with blocks (numbered mode keeps its tags as text) and a
# numbered one (legacy mode cannot take its tags).
printf '%s\n%s\n/*~F*/\nint f(void)\n/*~-*/\n{ return 0; }\n/*~E*/\n' "$header" "$pad" | crlf > legacy.k4t
printf '%s\n/*~A:1*/\n/*~+:Main*/\nint main(void) { return 0; }\n/*~E:A1*/\n' "$header" | crlf > numbered.k4t
printf 'not a K4T file at all\n' > notes.txt
"$k4t" prep good.k4t good.expected >/dev/null 2>&1
"$k4t" numbered num_good.k4t num_good.expected >/dev/null 2>&1
mkdir -p d1 d2 d3 dn
end_tag='end tag "/*~E*/" closes no open block'
open_block='block opened by "/*~A:1*/" at line 2 is never closed'
open_comment='comment opened here is still open at the end of the file'
# Paths that k4t joins from a walk use the platform's separator.
sep=/
[ "$native" = yes ] || sep='\'

# --- 1. a failure says where, by default ----------------------------------
run_rows \
  "prep: the error text, then the place | prep bad.k4t bad.out | 1 | stderr first parse error in bad.k4t\nbad.k4t:3:1: error: $end_tag\n/*~E*/\n^ | bad.out missing" \
  "prep --quiet: the error text alone | prep --quiet bad.k4t bad.out | 1 | stderr reads parse error in bad.k4t" \
  "prep -q: the same | prep -q bad.k4t bad.out | 1 | stderr reads parse error in bad.k4t" \
  "prep --explain: the same as the default | prep --explain bad.k4t bad.out | 1 | stderr first parse error in bad.k4t\nbad.k4t:3:1: error: $end_tag" \
  "prep of an accepted file: nothing on stderr | prep good.k4t g.out | 0 | stderr empty | g.out same good.expected" \
  "prep of a repaired file: the warning after the text | prep repaired.k4t r.out | 0 | stderr first parse error in repaired.k4t\nrepaired.k4t:3:1: warning: $open_comment" \
  "prep of standard input: the places of <stdin> | prep - - < bad.k4t | 1 | stderr first parse error in <stdin>\n<stdin>:3:1: error: $end_tag" \
  "numbered: Fehler unchanged on stdout, the place on stderr | numbered num_bad.k4t nb.out | 1 | stdout is Fehler: parse error | stderr first num_bad.k4t:3:3: error: $open_block | stderr line num_bad.k4t:2:1: note: block opened here | nb.out missing" \
  "numbered --quiet: only Fehler | numbered --quiet num_bad.k4t nb.out | 1 | stdout is Fehler: parse error | stderr empty" \
  "numbered into stdout: Fehler and the place on stderr, on lines of their own | numbered num_bad.k4t - < /dev/null | 1 | stderr first Fehler: parse error\nnum_bad.k4t:3:3: error: $open_block" \
  "numbered from standard input | numbered - nb.out < num_bad.k4t | 1 | stdout is Fehler: parse error | stderr first <stdin>:3:3: error: $open_block" \
  "numbered of an accepted file: nothing on stderr | numbered num_good.k4t ng.out | 0 | stderr empty | ng.out same num_good.expected" \
  "convert: each message, then its place | convert --dest d1 good.k4t bad.k4t | 1 | stderr first parse error in bad.k4t\nbad.k4t:3:1: error: $end_tag\n/*~E*/\n^ | stderr last k4t: 1 of 2 files not converted | stdout reads bad.k4t" \
  "convert --quiet: the messages alone | convert --quiet --dest d1 good.k4t bad.k4t | 1 | stderr reads parse error in bad.k4t\nk4t: 1 of 2 files not converted" \
  "convert: why a file is not a K4T file | convert --dest d1 notes.txt | 1 | stderr first notes.txt is not a K4T File.\nnotes.txt:1:1: error: not a K4T file (it holds only 22 characters; the test reads the first 50 characters)" \
  "convert --numbered-tags: Fehler is not printed, the place is | convert --numbered-tags --dest dn num_bad.k4t | 1 | stderr first parse error in num_bad.k4t.\nnum_bad.k4t:3:3: error: $open_block | stdout reads num_bad.k4t"

# "Fehler: parse error" has no line end: on one terminal or file with the
# diagnostics they start on a line of their own (as make shows them).
"$k4t" numbered num_bad.k4t nb.out >both 2>&1
check "numbered, stdout and stderr one file: Fehler on a line of its own" \
  test "$(lines both | head -n 2)" = "$(printf 'Fehler: parse error\nnum_bad.k4t:3:3: error: %s' "$open_block")"
"$k4t" numbered --quiet num_bad.k4t nb.out >both 2>&1
check "numbered --quiet, one file: Fehler as it always was" test "$(cat both)" = "Fehler: parse error"
if [ "$native" = yes ]; then
  # An input read once: a pipe, a FIFO, <(...) have the explainer listen.
  cat num_bad.k4t | "$k4t" numbered /dev/stdin nb.out >/dev/null 2>err
  check "numbered /dev/stdin on a pipe: the place" has_line "/dev/stdin:3:3: error: .*" err
  "$k4t" prep <(cat bad.k4t) p.out >/dev/null 2>err
  check "prep <(...): the place" has_line "/dev/fd/[0-9]*:3:1: error: .*" err
  mkfifo in.fifo
  cat bad.k4t >in.fifo &
  timeout 60 "$k4t" convert --dest d1 in.fifo >/dev/null 2>err
  wait
  rm in.fifo
  check "convert of a FIFO: the place" has_line "in.fifo:3:1: error: .*" err
fi

# --- 2. the other kind is told --------------------------------------------
run_rows \
  "numbered of a legacy file: exit 0, a warning naming prep | numbered legacy.k4t l.out | 0 | stderr first legacy.k4t:1:1: warning: no numbered tag in the file: its tags stay text (translate it with 'k4t prep') | stderr line-begins legacy.k4t:3:1: note: tag without a number, which 'k4t numbered' does not take: translate the file with 'k4t prep'" \
  "numbered --quiet of a legacy file: silent | numbered --quiet legacy.k4t l.out | 0 | stderr empty | stdout empty" \
  "prep of a numbered file: fails, a note names numbered | prep numbered.k4t n.out | 1 | stderr first parse error in numbered.k4t | stderr line-begins numbered.k4t:2:1: note: numbered tag, which 'k4t prep' does not take: translate the file with 'k4t numbered'" \
  "prep of a legacy file: no hint | prep legacy.k4t l.out | 0 | stderr empty" \
  "convert --numbered-tags of a legacy file: converts, the warning names the option | convert --numbered-tags --dest dn legacy.k4t | 0 | stderr line legacy.k4t:1:1: warning: no numbered tag in the file: its tags stay text (convert it without --numbered-tags)" \
  "convert of a numbered file: the note names the option | convert --dest d1 numbered.k4t | 1 | stderr line-begins numbered.k4t:2:1: note: numbered tag in a file converted without --numbered-tags" \
  "check keeps its own words | check --numbered-tags legacy.k4t | 0 | stdout line legacy.k4t:1:1: warning: no numbered tag in the file: its tags stay text (check it without --numbered-tags)"

# --- 3. folders as operands -----------------------------------------------
legacy_file src/a.k4t a
legacy_file src/sub/b.k4t b
legacy_file src/sub/deep/c.k4t c
cp notes.txt src/notes.txt
mkdir -p src/Zed src/empty
cp bad.k4t src/Zed/bad.k4t
cp -r src srcok && rm -r srcok/Zed
for f in a sub/b sub/deep/c; do "$k4t" prep "src/$f.k4t" "$(basename $f).expected" >/dev/null; done
if [ "$native" = yes ]; then
  # Links in a tree are never followed, to a folder or to a file.
  mkdir -p outside && legacy_file outside/o.k4t o
  ln -s ../outside src/link_to_folder
  ln -s ../good.k4t src/link_to_file.k4t
  mkfifo src/a.fifo
  ln -s src src_link
fi
run_rows \
  "check FOLDER: the files that fail, the others passed over | check src | 1 | stdout first src${sep}Zed${sep}bad.k4t:3:1: error: $end_tag | stdout last k4t: 1 of 4 files would not convert | stdout lacks notes.txt" \
  "check FOLDER/ | check srcok/ | 0 | stdout empty | stderr empty" \
  "check --verbose FOLDER: the K4T files counted | check --verbose srcok | 0 | stdout reads k4t: 0 of 3 files would not convert" \
  "check: a named file still gets its error | check srcok srcok/notes.txt | 1 | stdout line-begins srcok/notes.txt:1:1: error: not a K4T file | stdout last k4t: 1 of 4 files would not convert" \
  "convert FOLDER: the tree under DIR | convert --dest d2 src | 1 | d2/a.k4t same a.expected | d2/sub/b.k4t same b.expected | d2/sub/deep/c.k4t same c.expected | d2/notes.txt missing | d2/Zed/bad.k4t missing | d2/empty missing | stdout reads src${sep}Zed${sep}bad.k4t | stderr last k4t: 1 of 4 files not converted | stderr lacks notes.txt" \
  "convert FOLDER --jobs 4: the same | convert --jobs 4 --dest d3 src | 1 | d3/a.k4t same a.expected | d3/sub/b.k4t same b.expected | d3/sub/deep/c.k4t same c.expected | stdout reads src${sep}Zed${sep}bad.k4t" \
  "convert: a named non-K4T file gets its message | convert --dest d1 src/notes.txt | 1 | stderr first src/notes.txt is not a K4T File. | stdout reads src/notes.txt" \
  "convert: folders and files together | convert --dest d1 srcok good.k4t | 0 | d1/a.k4t same a.expected | d1/good.k4t same good.expected | d1/sub/b.k4t same b.expected" \
  "convert: a missing DIR is no folder to make | convert --dest nowhere srcok | 1 | nowhere missing"
# The walk's order: depth-first, each folder's names by their bytes ("B"
# before "a", the folder "a" before "a.k4t").
for f in B a/x a c; do mkdir -p order/$(dirname $f) && cp bad.k4t order/$f.k4t; done
"$k4t" check order 2>/dev/null | tr -d '\r' | sed -n 's/:3:1: error: .*//p' >order.got
check "check FOLDER: depth-first, names by their bytes" test "$(cat order.got)" = \
  "$(printf 'order%sB.k4t\norder%sa%sx.k4t\norder%sa.k4t\norder%sc.k4t' "$sep" "$sep" "$sep" "$sep" "$sep")"
if [ "$native" = yes ]; then
  run_rows \
    "check: no link in the tree is followed | check --verbose src | 1 | stdout lacks link_to | stdout lacks o.k4t | stdout lacks fifo | stdout last k4t: 1 of 4 files would not convert" \
    "convert: no link in the tree is followed | convert --dest d3 src | 1 | d3/link_to_folder missing | d3/link_to_file.k4t missing | d3/a.fifo missing" \
    "check: a named link to a folder is refused | check src_link | 1 | stdout line src_link: error: cannot read the file: a symbolic link to a folder: links are not followed" \
    "convert: a named link to a folder is refused | convert --dest d1 src_link | 1 | stderr line k4t: src_link is a symbolic link to a folder: links are not followed | stdout reads src_link"
  # A folder below DIR that is a link is not written through.
  mkdir -p d4 elsewhere && ln -s ../elsewhere d4/sub
  run_row "convert: a link below DIR is refused | convert --dest d4 srcok | 1 | stderr line cannot create output folder in d4/sub: a symbolic link stands there | d4/a.k4t same a.expected | elsewhere/b.k4t missing | stdout reads srcok/sub/b.k4t\nsrcok/sub/deep/c.k4t"
  check "convert: nothing written through the link" test -z "$(ls -A elsewhere)"
  # A folder that cannot be read is told and listed (not as root: it reads all).
  if [ "$(id -u)" != 0 ]; then
    mkdir -p locked/in && legacy_file locked/in/l.k4t l && chmod 000 locked/in
    run_row "convert: a folder that cannot be read | convert --dest d1 locked | 1 | stderr line-begins k4t: cannot read folder in locked/in: | stdout reads locked/in"
    chmod 755 locked/in
  fi
fi
help_convert=$("$k4t" convert --help | tr -d '\r' | tr '\n' ' ' | tr -s ' ')
check "convert --help: folders and links" grep -q "no symbolic link is followed" <<<"$help_convert"

# --- 4. convert --check ----------------------------------------------------
mkdir -p cur fresh
# (A name after a Windows separator must not begin with "n": the rows read
# "\n" as a line feed.)
cp num_good.k4t good_num.k4t
"$k4t" convert --dest cur srcok >/dev/null 2>&1
cp cur/sub/b.k4t b.current
run_rows \
  "convert --check: every output up to date | convert --check --dest cur srcok | 0 | stderr empty | stdout empty" \
  "convert --check: every output missing, nothing written | convert --check --dest fresh srcok | 1 | stderr line missing: fresh${sep}a.k4t | stderr line missing: fresh${sep}sub${sep}b.k4t | stderr last k4t: 3 of 3 outputs not up to date | fresh/a.k4t missing | fresh/sub missing"
printf 'edited\r\n' >>cur/sub/b.k4t
cp cur/sub/b.k4t b.edited
rm cur/a.k4t
run_rows \
  "convert --check: one output changed, one missing | convert --check --dest cur srcok | 1 | stderr line would change: cur${sep}sub${sep}b.k4t | stderr line missing: cur${sep}a.k4t | stderr last k4t: 2 of 3 outputs not up to date | cur/sub/b.k4t same b.edited | cur/a.k4t missing" \
  "convert --check --jobs 4: the same | convert --check --jobs 4 --dest cur srcok | 1 | stderr line would change: cur${sep}sub${sep}b.k4t | stderr line missing: cur${sep}a.k4t | cur/a.k4t missing" \
  "convert --check: a file that would not convert | convert --check --dest d1 good.k4t bad.k4t | 1 | stderr first parse error in bad.k4t | stdout reads bad.k4t | d1/bad.k4t missing" \
  "convert --check --numbered-tags | convert --check --numbered-tags --dest dn good_num.k4t | 1 | stderr line missing: dn${sep}good_num.k4t | dn/good_num.k4t missing" \
  "convert again: the outputs up to date once more | convert --dest cur srcok | 0 | cur/sub/b.k4t same b.current" \
  "convert --check after it | convert --check --dest cur srcok | 0 | stderr empty"

# --- 5. messages ------------------------------------------------------------
legacy_file many1.k4t one
legacy_file many2.k4t two
run_rows \
  "check of clean files says nothing | check good.k4t many1.k4t many2.k4t | 0 | stdout empty | stderr empty" \
  "check --verbose: one line | check --verbose good.k4t many1.k4t many2.k4t | 0 | stdout reads k4t: 0 of 3 files would not convert" \
  "check -v: the same | check -v good.k4t | 0 | stdout reads k4t: 0 of 1 file would not convert" \
  "check --format json of clean files: no summary | check --format json good.k4t | 0 | stderr empty | stdout lines 1" \
  "check of a missing file: its name once | check missing.k4t | 1 | stdout first missing.k4t: error: cannot read the file: No such file or directory" \
  "prep of a missing file: one line | prep missing.k4t m.out | 1 | stderr lines 1 | stderr line-begins cannot open input file in missing.k4t: " \
  "numbered of a missing file: one line | numbered missing.k4t m.out | 1 | stderr lines 1 | stderr line-begins k4t: cannot open input file in missing.k4t: " \
  "convert --numbered-tags of a missing file: its message, no repeat | convert --numbered-tags --dest dn missing.k4t | 1 | stderr lines 2 | stderr first cannot open input file in missing.k4t: No such file or directory" \
  "convert of a missing file: the reason, once | convert --dest d1 missing.k4t | 1 | stderr first cannot open input file in missing.k4t: No such file or directory\nk4t: 1 of 1 file not converted"
if [ "$native" = yes ]; then
  name=$'x\ny.k4t'
  cp notes.txt "$name"
  "$k4t" convert --dest d1 "$name" >/dev/null 2>msg
  check "convert: a name with a line feed quoted alone" has_line "'x'\\$'\\\\n''y.k4t' is not a K4T File\\." msg
  cp bad.k4t "$name"
  "$k4t" convert --dest d1 "$name" >/dev/null 2>msg
  check "convert: the pre-parser's text with the name quoted alone" has_line "parse error in 'x'\\$'\\\\n''y.k4t'" msg
  check "convert: the places with the name quoted" has_line "'x'\\$'\\\\n''y.k4t':3:1: error: .*" msg
fi

# --- help and man page -------------------------------------------------------
run_rows \
  "prep --help: --quiet | prep --help | 0 | stdout has   --quiet, -q" \
  "numbered --help: --quiet | numbered --help | 0 | stdout has   --quiet, -q" \
  "convert --help: --check and --quiet | convert --help | 0 | stdout has   --check | stdout has   --quiet, -q | stdout has FOLDER" \
  "check --help: --verbose | check --help | 0 | stdout has   --verbose, -v | stdout has FOLDER"
if [ "$native" = yes ]; then
  "$k4t" --print-man-page >k4t.1
  check "man page: the new options and the walk" bash -c 'for w in "\\-\\-quiet" "\\-\\-check" "\\-\\-verbose" \
    "symbolic link"; do grep -qF -- "$w" "$1" || { echo "missing: $w"; exit 1; }; done' _ k4t.1
fi

# --- make stops at the failing file and shows where ---------------------------
if [ "$native" = yes ] && command -v make >/dev/null; then
  mkdir -p proj/out
  cp good.k4t proj/one.k4t && cp bad.k4t proj/two.k4t
  cp num_good.k4t proj/n1.k4t && cp num_bad.k4t proj/n2.k4t
  printf '%s\n' "K4T = $k4t" 'legacy: out/one.c out/two.c' 'numbered: out/n1.c out/n2.c' \
    'out/one.c out/two.c: out/%.c: %.k4t' '	$(K4T) prep $< $@ >/dev/null' \
    'out/n1.c out/n2.c: out/%.c: %.k4t' '	$(K4T) numbered $< $@' >proj/Makefile
  # One row per run: the target | the failing file's first place | its output.
  for row in "legacy|two.k4t:3:1: error: $end_tag|out/two.c" \
             "numbered|n2.k4t:3:3: error: $open_block|out/n2.c"; do
    IFS='|' read -r target place failed_target <<<"$row"
    (cd proj && make "$target") >make.log 2>&1
    check "make $target: stops with an error" test $? -ne 0
    check "make $target: FILE:LINE:COL on its own line" holds_line make.log "$place"
    check "make $target: make's own line starts a line" has_line "make: \*\*\* .*Error 1" make.log
    check "make $target: the failed target is not made" test ! -e "proj/$failed_target"
  done
  check "make numbered: Fehler on a line of its own" holds_line make.log "Fehler: parse error"
  check "make legacy: the good file converted" test -s proj/out/one.c
else
  skip "make: native only, with make installed"
fi

finish
