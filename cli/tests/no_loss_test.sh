#!/usr/bin/env bash
# k4t never loses a file: outputs appear complete or not at all, sources are
# never written over, failures name their reason, and the command line keeps
# the conventions of Unix tools.  Natively and as k4t.exe under Wine (the
# signal, FIFO, /dev/full and control-character cases natively only).
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# --- fixtures ------------------------------------------------------------
header='/*~XSF_LANGUAGE: C/C++*/'
pad='int padding_so_that_the_file_type_test_reads_fifty_characters;'
printf '%s\n%s\n/*~A*/\nx;\n/*~E*/\n' "$header" "$pad" | crlf > good.k4t
printf '%s\n%s\n/*~A*/\nother_and_longer_text;\n/*~E*/\n' "$header" "$pad" | crlf > other.k4t
printf '/*~A:1*/\nx;\n/*~E:A1*/\n' | crlf > num_good.k4t
printf '/*~A:1*/\nlonger_numbered_text;\n/*~E:A1*/\n' | crlf > num_other.k4t
# A legacy file close to the limit (its translation is about 35 KB) and a
# numbered one of about 40 KB.
{ echo "$header"; for i in $(seq 1 1150); do echo "int value_$i = $i;"; done; } > mid.k4t
{ echo '/*~A:1*/'; for i in $(seq 1 2000); do echo "int value_$i = $i;"; done; echo '/*~E:A1*/'; } > num_mid.k4t
"$k4t" prep mid.k4t mid.expected >/dev/null 2>&1
"$k4t" numbered num_mid.k4t num_mid.expected >/dev/null 2>&1
"$k4t" prep good.k4t good.expected >/dev/null 2>&1
"$k4t" prep other.k4t other.expected >/dev/null 2>&1
"$k4t" numbered num_good.k4t num_good.expected >/dev/null 2>&1
"$k4t" numbered num_other.k4t num_other.expected >/dev/null 2>&1
no_temporaries() { ! ls -A "$1" | grep -e '^\.' -e '\.tmp$' -e '^k4t.*\.TMP$' >/dev/null; }

# --- 1. a same-name source inside the destination -----------------------
for mode in legacy numbered; do
  for dest in a b; do
    rm -rf a b && mkdir a b
    if [ $mode = legacy ]; then cp good.k4t a/x.k4t; cp other.k4t b/x.k4t; flag=; else
      cp num_good.k4t a/x.k4t; cp num_other.k4t b/x.k4t; flag=--numbered-tags; fi
    cp a/x.k4t a.before; cp b/x.k4t b.before
    # (In the patterns of `matches`, "." stands for a separator, \ or /.)
    run_row "$mode --dest $dest | convert $flag --dest $dest a/x.k4t b/x.k4t | 1 | a/x.k4t same a.before | b/x.k4t same b.before | stdout reads a/x.k4t\nb/x.k4t | stderr matches refused: the output $dest.x\.k4t is an input file"
  done
done
# By identity: a hard link to an input inside the destination.
rm -rf a b && mkdir a b && cp good.k4t a/x.k4t && cp other.k4t b/y.k4t && ln b/y.k4t b/x.k4t 2>/dev/null &&
  { "$k4t" convert --dest b a/x.k4t b/y.k4t >/dev/null 2>&1
    check "hard link to an input is not written" cmp -s b/y.k4t other.k4t; }

# --- 3. a full disk -------------------------------------------------------
mkdir full
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k k4t-full "$work/full" 2>/dev/null; then
  trap 'umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
  # Room for the old output and a little more, never for the new one.
  head -c 40000 /dev/zero > full/filler
  head -c 1000 /dev/zero | tr '\0' 'o' > full/p.out
  cp full/p.out old.out
  cp mid.k4t p.out
  # The reason names the output; the old one stays, a new name gets no file.
  run_rows \
    "full disk: prep | prep mid.k4t full/p.out | 1 | stderr matches write error in full.p\.out: No space left on device | full/p.out same old.out" \
    "full disk: numbered | numbered num_mid.k4t full/p.out | 1 | stderr matches .*write error in full.p\.out: No space left on device.* | full/p.out same old.out" \
    "full disk: convert | convert --dest full p.out | 1 | stderr matches .*write error in full.p.out: No space left on device.* | stdout reads p.out | full/p.out same old.out" \
    "full disk: prep to a new name | prep mid.k4t full/new.out | 1 | stderr matches write error in full.new\.out: No space left on device | full/new.out missing"
  check "full disk: no temporary files" no_temporaries full
  # Room for one new output only, and replaced files that give theirs back:
  # every output lands, each in the room of the one before.
  rm -f full/*
  mkdir full/dest && { echo "$header"; for i in $(seq 1 440); do echo "int value_$i = $i;"; done; } > twelve.k4t
  "$k4t" prep twelve.k4t twelve.expected >/dev/null 2>&1
  for i in 1 2 3 4; do cp twelve.k4t f$i.k4t; head -c 12000 /dev/zero | tr '\0' o > full/dest/f$i.k4t; done
  head -c 4096 /dev/zero > full/filler  # 12 KiB left: the room of one translation (9.5 KB)
  "$k4t" convert --jobs 1 --dest full/dest f1.k4t f2.k4t f3.k4t f4.k4t >/dev/null 2>err
  check "full disk, replacing: exit 0" test $? -eq 0
  complete=0
  for f in full/dest/*.k4t; do cmp -s "$f" twelve.expected && complete=$((complete + 1)); done
  check "full disk, replacing: every output lands ($complete of 4)" test $complete -eq 4
  umount "$work/full"
  trap 'rm -rf "$work"' EXIT
else
  skip "full disk: cannot mount a tmpfs here (needs root)"
fi

# --- 4. two runs into one destination ----------------------------------
mkdir -p two/a two/b two/dest
# Translations of about the same length: both runs write at about the same time.
{ echo "$header"; for i in $(seq 1 1100); do echo "int value_$i = $i;"; done; } > mid_short.k4t
"$k4t" prep mid_short.k4t mid_short.expected >/dev/null 2>&1
for i in $(seq 1 200); do cp mid.k4t two/a/f$i.k4t; cp mid_short.k4t two/b/f$i.k4t; done
for round in 1 2; do
  "$k4t" convert --jobs 4 --dest two/dest two/a/*.k4t >/dev/null 2>&1 &
  "$k4t" convert --jobs 4 --dest two/dest two/b/*.k4t >/dev/null 2>&1
  wait
done
mixed=0
for f in two/dest/*.k4t; do cmp -s "$f" mid.expected || cmp -s "$f" mid_short.expected || mixed=$((mixed + 1)); done
check "two runs: every output is one whole translation ($mixed mixed)" test $mixed -eq 0
check "two runs: no temporary files" no_temporaries two/dest

# --- 5. an input that opens but cannot be read -------------------------
mkdir adir dest5
echo precious > out.k4t && cp out.k4t precious
run_rows \
  "directory input: numbered | numbered adir out.k4t | 1 | out.k4t same precious" \
  "directory input: prep | prep adir out.k4t | 1 | out.k4t same precious | stderr has adir: " \
  "directory input: convert --numbered-tags (an empty folder: nothing to convert) | convert --numbered-tags --dest dest5 adir | 0 | dest5/adir missing" \
  "directory input: convert (an empty folder: nothing to convert) | convert --dest dest5 adir | 0 | dest5/adir missing"
check "directory input: no temporary files" no_temporaries .

# --- 8. a failed translation leaves the old output ----------------------
printf '%s\n%s\n/*~A*/\nnever_closed;\n' "$header" "$pad" | crlf > bad.k4t
printf '/*~A:1*/\nnever_closed;\n' | crlf > num_bad.k4t
mkdir d8
echo old > d8/p.out && echo old > d8/n.out && echo old > d8/bad.k4t && echo old > old8
run_rows \
  "failed prep | prep bad.k4t d8/p.out | 1 | d8/p.out same old8" \
  "failed numbered | numbered num_bad.k4t d8/n.out | 1 | d8/n.out same old8" \
  "failed numbered from standard input | numbered - d8/n.out < num_bad.k4t | 1 | d8/n.out same old8" \
  "failed convert | convert --dest d8 bad.k4t | 1 | d8/bad.k4t same old8" \
  "failed numbered convert: no output where there was none | convert --numbered-tags --dest d8 num_bad.k4t | 1 | d8/num_bad.k4t missing" \
  "failed prep: no output where there was none | prep bad.k4t d8/none.out | 1 | d8/none.out missing"
# --keep-partial: what the translator wrote lands, as in the component (an
# option after the files too).
run_rows \
  "--keep-partial after the files | prep bad.k4t partial.expected --keep-partial | 1 | partial.expected differs old8" \
  "--keep-partial prep | prep --keep-partial bad.k4t d8/p.out | 1 | d8/p.out same partial.expected" \
  "--keep-partial numbered | numbered --keep-partial num_bad.k4t d8/n.out | 1 | d8/n.out differs old8" \
  "--keep-partial convert | convert --keep-partial --dest d8 bad.k4t | 1 | d8/bad.k4t same partial.expected"
check "failed translations: no temporary files" no_temporaries d8
if [ "$native" = yes ]; then
  mkdir tmp8
  out=$(TMPDIR=$PWD/tmp8 "$k4t" prep bad.k4t 2>/dev/null)
  check "failed prep into a TZW file: no path printed" test -z "$out"
  check "failed prep into a TZW file: none is left" test -z "$(ls -A tmp8)"
fi

# --- 9. long names --------------------------------------------------------
long=$(printf 'n%.0s' $(seq 1 251)).k4t
mkdir d9 && cp good.k4t "d9/$long"
mkdir d9b && cp other.k4t "$long" && echo old > "d9b/$long"
run_rows \
  "a 255-byte output name is replaced | prep good.k4t d9/$long | 0 | d9/$long same good.expected" \
  "convert replaces a 255-byte output name | convert --dest d9b $long | 0 | d9b/$long same other.expected"
check "long names: no temporary files" no_temporaries d9b

if [ "$native" = yes ]; then
  # --- 10. races held on a FIFO: the run waits for its input while the
  # destination is changed; nothing it writes may reach a source.
  # `exec 3>FIFO` returns once k4t has opened the FIFO, i.e. after the
  # run's checks; the run then waits for the text.
  rm -rf r && mkdir -p r/src r/dest && mkfifo r/src/a.k4t && cp other.k4t r/src/victim.k4t
  "$k4t" convert --jobs 1 --dest r/dest r/src/a.k4t r/src/victim.k4t >/dev/null 2>&1 &
  pid=$!
  exec 3>r/src/a.k4t
  ln -s ../src/victim.k4t r/dest/a.k4t
  cat good.k4t >&3
  exec 3>&-
  wait $pid
  check "link planted at an output: the source it points to keeps its text" cmp -s r/src/victim.k4t other.k4t
  check "link planted at an output: the output replaces the link" test -f r/dest/a.k4t -a ! -L r/dest/a.k4t
  check "link planted at an output: the output is complete" cmp -s r/dest/a.k4t good.expected
  check "link planted at an output: the other output is complete" cmp -s r/dest/victim.k4t other.expected

  rm -rf r && mkdir -p r/src r/dest && mkfifo r/src/a.k4t && cp good.k4t r/src/b.k4t && cp other.k4t r/src/c.k4t
  "$k4t" convert --jobs 1 --dest r/dest r/src/a.k4t r/src/b.k4t r/src/c.k4t >/dev/null 2>&1 &
  pid=$!
  exec 3>r/src/a.k4t
  mv r/dest r/held && ln -s src r/dest
  cat good.k4t >&3
  exec 3>&-
  wait $pid
  check "destination replaced by a link: the sources keep their text" \
    bash -c 'cmp -s r/src/b.k4t good.k4t && cmp -s r/src/c.k4t other.k4t'
  check "destination replaced by a link: nothing lands among the sources" \
    test "$(ls -A r/src | tr '\n' ' ')" = "a.k4t b.k4t c.k4t "
  check "destination replaced by a link: the output lands in the folder opened" cmp -s r/held/a.k4t good.expected

  # --- 11. closed pipes, full outputs, limits: a message that names the
  # file and the reason, every output old or complete, no temporary file.
  rm -rf p11 && mkdir -p p11/dest && mkfifo p11/in.k4t p11/stdout
  ( "$k4t" convert --dest p11/dest p11/in.k4t short >p11/stdout 2>p11/err; echo $? >p11/rc ) &
  exec 4<p11/stdout   # the run starts once its standard output is open ...
  exec 4<&-           # ... and has no reader any more when it prints the list
  cat good.k4t > p11/in.k4t
  wait
  check "closed pipe: exit 1" test "$(cat p11/rc)" = 1
  check "closed pipe: the reason named" has_line "k4t: write error in standard output: Broken pipe" p11/err
  check "closed pipe: the output is complete" cmp -s p11/dest/in.k4t good.expected
  check "closed pipe: no temporary files" no_temporaries p11/dest

  # A link standing for standard output (as /dev/stdout does) is written
  # through the descriptor, never replaced; the printed path follows the text.
  ln -s /proc/self/fd/1 to_stdout
  "$k4t" prep good.k4t to_stdout >via_stdout 2>/dev/null
  check "a link to standard output is written through" cmp -s via_stdout <(cat good.expected; echo to_stdout)
  check "a link to standard output stays a link" test -L to_stdout
  ln -s /proc/self/fd/3 to_fd3
  : > fd3_target
  "$k4t" prep good.k4t to_fd3 3>>fd3_target >/dev/null 2>&1
  check "a link to another descriptor is replaced, not written through" \
    bash -c 'test ! -L to_fd3 && cmp -s to_fd3 good.expected && test ! -s fd3_target'

  # A write error on standard output is told once:
  # arguments | standard output (/dev/full or closed) | the message
  for row in "prep good.k4t -|/dev/full|write error in standard output: No space left on device" \
             "prep good.k4t -|closed|write error in standard output: Bad file descriptor" \
             "numbered num_good.k4t -|/dev/full|write error in standard output"; do
    IFS='|' read -r args to message <<<"$row"
    # shellcheck disable=SC2086  # the arguments, one word each
    if [ "$to" = closed ]; then "$k4t" $args >&- 2>err; else "$k4t" $args >"$to" 2>err; fi
    check "$args to $to: exit 1" test $? -eq 1
    check "$args to $to: the write error once" test "$(grep -c "$message" err)" = 1
  done
  mkdir tmp11
  TMPDIR=$PWD/tmp11 "$k4t" prep good.k4t >/dev/full 2>err
  check "prep whose TZW path cannot be printed: exit 1" test $? -eq 1
  check "prep whose TZW path cannot be printed: the file goes" test -z "$(ls -A tmp11)"
  TMPDIR=$PWD/tmp11 "$k4t" prep good.k4t >&- 2>/dev/null
  check "prep whose TZW path cannot be printed (closed stdout): the file goes" test -z "$(ls -A tmp11)"

  # A file size limit below the translation (mid.expected is about 35 KB).
  rm -rf f11 && mkdir f11 && echo old > f11/p.out && echo old > f11/mid.k4t
  run_prefix=(bash -c 'ulimit -f 8 && exec "$@"' _)
  run_rows \
    "file size limit: prep | prep mid.k4t f11/p.out | 1 | stderr line write error in f11/p.out: File too large | f11/p.out same old8" \
    "file size limit: a new output | prep mid.k4t f11/new.out | 1 | f11/new.out missing | stdout empty" \
    "file size limit: convert | convert --dest f11 mid.k4t | 1 | stderr has write error in f11/mid.k4t: File too large | stdout reads mid.k4t | f11/mid.k4t same old8"
  run_prefix=()
  (ulimit -f 8; TMPDIR=$PWD/tmp11 "$k4t" prep mid.k4t >/dev/null 2>&1)
  check "file size limit: no TZW file left" test -z "$(ls -A tmp11)"
  check "file size limit: no temporary files" no_temporaries f11

  # Few descriptors: the old files that outputs replace are let go on the
  # way, never held in numbers that the run's own files would miss.
  rm -rf n11 && mkdir -p n11/in n11/dest && for i in $(seq 1 40); do cp good.k4t n11/in/f$i.k4t; echo old > n11/dest/f$i.k4t; done
  (ulimit -n 12; "$k4t" convert --jobs 1 --dest n11/dest n11/in/*.k4t >/dev/null 2>n11/err; echo $? > n11/rc)
  check "few descriptors: exit 0" test "$(cat n11/rc)" = 0
  complete=0
  for f in n11/dest/*.k4t; do cmp -s "$f" good.expected && complete=$((complete + 1)); done
  check "few descriptors: every output replaced ($complete of 40)" test $complete -eq 40

  # An address space too small for worker threads: the run goes on with
  # fewer and says so.  The limit is the least that one thread needs.
  rm -rf v11 && mkdir -p v11/in v11/dest && for i in 1 2 3 4 5 6 7 8; do cp good.k4t v11/in/f$i.k4t; done
  limit=
  for kb in $(seq 8192 2048 262144); do
    if (ulimit -v $kb; "$k4t" convert --jobs 1 --dest v11/dest v11/in/f1.k4t) >/dev/null 2>&1; then limit=$kb; break; fi
  done
  if [ -n "$limit" ]; then
    rm -f v11/dest/*
    (ulimit -v $limit; "$k4t" convert --jobs 4 --dest v11/dest v11/in/*.k4t >v11/list 2>v11/err; echo $? > v11/rc)
    check "no memory for threads: exit 0" test "$(cat v11/rc)" = 0
    check "no memory for threads: said so" grep -q "^k4t: cannot start thread .* of 4 (.*): converting on " v11/err
    complete=0
    for f in v11/dest/*.k4t; do cmp -s "$f" good.expected && complete=$((complete + 1)); done
    check "no memory for threads: every output complete ($complete of 8)" test $complete -eq 8
  else
    skip "no memory for threads: k4t does not start under any address space limit (sanitizers?)"
  fi
fi

# --- 12. a folder shared with other users --------------------------------
# Another user who makes the output's name first (or owns the file there)
# chooses nothing about the new output: it belongs to the user who runs k4t
# and has a new file's mode (never setuid, setgid or sticky, never writable
# by the other user).  Only the user's own old file passes on its mode and
# group.
if [ "$native" = yes ] && [ "$(id -u)" = 0 ]; then
  rm -rf shared && mkdir shared && chmod 1777 shared
  theirs() { printf 'theirs\n' > "$1" && chown 12345:12345 "$1" && chmod "$2" "$1"; }
  mode_of() { stat -c '%a %u:%g' "$1"; }
  theirs shared/p.out 6777; theirs shared/open.out 666; theirs shared/good.k4t 6777
  printf 'mine\n' > shared/mine.out && chmod 640 shared/mine.out && chgrp 12345 shared/mine.out
  (umask 022
   "$k4t" prep good.k4t shared/p.out && "$k4t" prep good.k4t shared/open.out && "$k4t" prep good.k4t shared/mine.out &&
     "$k4t" convert --dest shared good.k4t) >/dev/null 2>&1
  check "shared folder: the runs succeed" test $? -eq 0
  check "shared folder: prep over another user's 6777 file makes a new file ($(mode_of shared/p.out))" \
    test "$(mode_of shared/p.out)" = "644 0:0"
  check "shared folder: prep over another user's 666 file makes a new file ($(mode_of shared/open.out))" \
    test "$(mode_of shared/open.out)" = "644 0:0"
  check "shared folder: convert over another user's 6777 file makes a new file ($(mode_of shared/good.k4t))" \
    test "$(mode_of shared/good.k4t)" = "644 0:0"
  check "shared folder: the user's own file keeps its mode and group ($(mode_of shared/mine.out))" \
    test "$(mode_of shared/mine.out)" = "640 0:12345"
  check "shared folder: the outputs are complete" \
    bash -c 'for f in p open mine; do cmp -s shared/$f.out good.expected || exit 1; done; cmp -s shared/good.k4t good.expected'
  # A user who is not root, in a folder without the sticky bit (where they
  # may replace root's file), over root's file and over a file of their own
  # whose group they are not in (so they cannot give the new file that
  # group): the new file has no group bits then.  In the sticky folder,
  # root's file cannot be replaced: the run says so and the file stays.
  if command -v setpriv >/dev/null; then
    chmod 755 "$work"
    rm -rf open && mkdir open && chmod 777 open
    printf 'root\n' > open/root.out && chmod 666 open/root.out
    printf 'own\n' > open/own.out && chown 12345:54321 open/own.out && chmod 660 open/own.out
    printf 'root\n' > shared/root.out && chmod 666 shared/root.out
    as_other() { (umask 022; setpriv --reuid=12345 --regid=12345 --clear-groups "$k4t" "$@"); }
    as_other prep good.k4t open/root.out >/dev/null 2>&1 && as_other prep good.k4t open/own.out >/dev/null 2>&1
    check "folder open to all, another user: the runs succeed" test $? -eq 0
    check "folder open to all, another user: over root's file, a file of their own ($(mode_of open/root.out))" \
      test "$(mode_of open/root.out)" = "644 12345:12345"
    check "folder open to all, another user: a group they are not in gets nothing ($(mode_of open/own.out))" \
      test "$(mode_of open/own.out)" = "600 12345:12345"
    check "folder open to all, another user: the outputs are complete" \
      bash -c 'cmp -s open/root.out good.expected && cmp -s open/own.out good.expected'
    check "folder open to all: no temporary files" no_temporaries open
    as_other prep good.k4t shared/root.out >/dev/null 2>err
    check "shared folder, another user over root's file: exit 1" test $? -eq 1
    check "shared folder, another user over root's file: the reason named" \
      has_line "write error in shared/root.out: Operation not permitted" err
    check "shared folder, another user over root's file: the file stays" \
      test "$(cat shared/root.out) $(mode_of shared/root.out)" = "root 666 0:0"
  else
    skip "shared folder, another user: no setpriv"
  fi
  check "shared folder: no temporary files" no_temporaries shared
else
  skip "shared folder: native and as root only (files are given to another user)"
fi

# --- 7. smaller points ----------------------------------------------------
mkdir d7
mkdir tmp7
run_rows \
  "-- ends the options: convert -- -h is a file, no help | convert --dest d7 -- -h | 1 | stdout lacks usage" \
  "prep -- FILE | prep -- good.k4t d7/p.out | 0 | stdout reads d7/p.out" \
  "numbered -- FILE | numbered -- num_good.k4t d7/n.out | 0 | d7/n.out same num_good.expected" \
  "--dest=DIR --jobs=N | convert --dest=d7 --jobs=2 good.k4t | 0 | d7/good.k4t same good.expected"
run_prefix=(env TMPDIR="$PWD/tmp7" TMP="$PWD/tmp7" TEMP="$PWD/tmp7")
run_row "prep missing input: no path, the reason | prep missing.k4t | 1 | stdout empty | stderr line-begins cannot open input file in missing.k4t: "
run_prefix=()
if [ "$native" = yes ]; then
  check "prep missing input leaves no TZW file" test -z "$(ls -A tmp7)"

  # 2. an interrupted run: every output is old or complete, no temporary file.
  # The run is held on a FIFO input, so the signal always meets it mid-run:
  # a.k4t converted, b.k4t (the FIFO) half read with its output open,
  # c.k4t not begun.  The test holds the FIFO's write end itself (so that
  # the run never sees its end), and a writer's 200 KB pass the 64 KiB pipe
  # only once k4t has read most of them.
  { echo '/*~A:1*/'; for i in $(seq 1 5000); do echo "int value_$i = $i; /* padding of the line */"; done; } > num_long.k4t
  # The run has the FIFO's output open: a file in the destination that is
  # not one of the old outputs (none has a name, where the system allows).
  here=$(pwd -P)
  output_open() { ls -l "/proc/$1/fd" 2>/dev/null | grep -e " $here/sig/dest/#[0-9]* (deleted)$" -e " $here/sig/dest/\.k4t" >/dev/null; }
  for sig in TERM INT KILL; do
    rm -rf sig && mkdir -p sig/in sig/dest
    cp num_mid.k4t sig/in/a.k4t; cp num_mid.k4t sig/in/c.k4t; mkfifo sig/in/b.k4t
    for f in a b c; do echo old > sig/dest/$f.k4t; done
    exec 3<>sig/in/b.k4t
    "$k4t" convert --numbered-tags --jobs 1 --dest sig/dest sig/in/a.k4t sig/in/b.k4t sig/in/c.k4t >/dev/null 2>&1 &
    pid=$!
    # A bound for a broken build only: a working one reads the FIFO at once.
    timeout 120 sh -c 'cat num_long.k4t > sig/in/b.k4t'
    check "SIG$sig mid-run: the run reads the FIFO" test $? -eq 0
    check "SIG$sig mid-run: the FIFO's output is open" output_open $pid
    kill -$sig $pid 2>/dev/null
    wait $pid 2>/dev/null
    status=$?
    exec 3>&-
    check "SIG$sig mid-run: the run ends by the signal (exit $status)" test $status -eq $((128 + $(kill -l $sig)))
    check "SIG$sig mid-run: the output before the FIFO is complete" cmp -s sig/dest/a.k4t num_mid.expected
    check "SIG$sig mid-run: the FIFO's output is old" test "$(cat sig/dest/b.k4t)" = old
    check "SIG$sig mid-run: the output after the FIFO is old" test "$(cat sig/dest/c.k4t)" = old
    check "SIG$sig mid-run: no temporary files" no_temporaries sig/dest
  done

  # Where a hidden file cannot be helped (a file system without files that
  # have no name, or SIGKILL between an output's hidden link and its
  # rename), the next batch into the folder removes it, once no process
  # has the id in its name (none ever has pid_max) and where it is this
  # user's.  This shell's own stays, and so does another user's.
  pid_max=$(cat /proc/sys/kernel/pid_max)
  printf 'partial' > sig/dest/.k4t$pid_max-0.tmp
  printf 'partial' > sig/dest/.k4t$$-0.tmp
  [ "$(id -u)" = 0 ] && printf 'partial' > sig/dest/.k4t$pid_max-1.tmp && chown 12345:12345 sig/dest/.k4t$pid_max-1.tmp
  "$k4t" convert --numbered-tags --jobs 1 --dest sig/dest sig/in/a.k4t >/dev/null 2>&1
  check "a hidden file of an ended run: removed by the next batch" test ! -e sig/dest/.k4t$pid_max-0.tmp
  check "a hidden file of a live process: kept" test "$(cat sig/dest/.k4t$$-0.tmp)" = partial
  [ "$(id -u)" = 0 ] && check "a hidden file of another user: kept" test "$(cat sig/dest/.k4t$pid_max-1.tmp)" = partial
  check "a hidden file of an ended run: the batch's output is complete" cmp -s sig/dest/a.k4t num_mid.expected

  # A FIFO is read once: the file-type test and the translation share it.
  mkfifo fifo.k4t
  cat good.k4t > fifo.k4t &
  timeout 10 "$k4t" convert --dest d7 fifo.k4t >/dev/null 2>&1
  check "FIFO in legacy mode converts" cmp -s d7/fifo.k4t good.expected
  wait

  for args in "filetype good.k4t" "--help"; do
    # shellcheck disable=SC2086  # the arguments, one word each
    "$k4t" $args >/dev/full 2>/dev/null
    check "$args to /dev/full exits 1" test $? -eq 1
  done

  name=$'line\nfeed.c'
  printf 'not k4t\n' > "$name"
  "$k4t" convert --dest d7 "$name" >list 2>msg
  check "control characters quoted in the list" test "$(cat list)" = "'line'\$'\\n''feed.c'"
  check "control characters quoted in messages: the name alone" grep -qx "'line'\$'\\\\n''feed.c' is not a K4T File." msg
  "$k4t" convert -0 --dest d7 "$name" good.k4t short >list 2>/dev/null
  check "-0 lists NUL-separated names" cmp -s list <(printf '%s\0%s\0' "$name" short)
else
  skip "signals, FIFO, /dev/full, control characters: native only"
fi

finish
