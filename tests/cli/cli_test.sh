#!/usr/bin/env bash
# End-to-end checks of k4t: exit codes, what goes to stdout and stderr, and
# byte-exact outputs compared with cmp.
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
cp good.k4t stdin_self.k4t
"$k4t" prep - stdin_self.k4t < stdin_self.k4t >/dev/null
check "prep from stdin into the file it reads" cmp -s stdin_self.k4t good.expected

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
"$k4t" numbered num_stray.k4t num_stray.out >/dev/null
"$k4t" numbered num_stray.k4t - > num_stray.piped 2>err
check "numbered to stdout: the output is the translation alone" cmp -s num_stray.piped num_stray.out
check "numbered to stdout: Fehler on stderr" test "$(cat err)" = "Fehler: parse error"
cp num_good.k4t num_stdin_self.k4t
"$k4t" numbered - num_stdin_self.k4t < num_stdin_self.k4t >/dev/null
check "numbered from stdin into the file it reads" cmp -s num_stdin_self.k4t num.out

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
check "convert not-converted list, sorted" \
  test "$(lines list1)" = "$(printf 'parse error in bad.k4t\nshort.c')"
check "convert output bytes" cmp -s dest1/good.k4t good.expected
check "convert: the later same-name file wins" grep -q "from b;" dest1/same.k4t
check "convert writes no output for a rejected file" test ! -e dest1/short.c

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
fi

# --- usage ---------------------------------------------------------------
for args in "convert good.k4t" "convert --dest d" "convert --dest d --jobs 0 x" "convert --bogus" \
            "frobnicate" "prep" "numbered one"; do
  "$k4t" $args >/dev/null 2>err
  check "usage error: $args" test $? -eq 2
  check "usage error explained: $args" grep -q "^k4t: " err
done
"$k4t" --help | grep -q "usage: k4t"
check "help" test $? -eq 0
"$k4t" --version | grep -q "7.5"
check "version" test $? -eq 0

finish
