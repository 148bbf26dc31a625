#!/usr/bin/env bash
# k4t under the limits of its process: a limit on the address space
# (ulimit -v), on open files (ulimit -n), and interruptions while an input
# blocks.  The same bytes give the same result whatever they come through
# and on any number of threads; a file that cannot be done says why; no
# temporary file is left.  Each limit is set in a subshell.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# The sanitizers reserve more address space than any limit here leaves
# (K4T_SANITIZED is set by the sanitizer build; a k4t that cannot start
# under a limit is taken for one too).
runs_under() { [ -z "${K4T_SANITIZED:-}" ] && (ulimit -v "$1" && exec "$k4t" --version) >/dev/null 2>&1; }
no_temporaries() { test -z "$(find "$@" -name '.k4t*' -o -name 'TZW*' | head -n 1)"; }
# wait_for PATTERN...: until a file matching one of the patterns exists, a
# bounded number of looks (the process under test is about to make it).
wait_for() {
  local look
  for look in $(seq 1 1000); do
    compgen -G "$1" >/dev/null && return 0
    sleep 0.01
  done
  return 1
}

# --- a temporary output while the input blocks ------------------------------
# prep without OUTPUT makes its TZW file before it opens its input; a FIFO
# without a writer holds the run in that open, one whose writer writes
# nothing holds it in the first read of standard input.  An interruption
# there removes the file, and the process ends by the signal.
mkdir tzw
mkfifo blocked.fifo
for signal in INT TERM HUP; do
  for how in path stdin; do
    rm -f tzw/*
    if [ $how = path ]; then
      TMPDIR=$PWD/tzw "$k4t" prep blocked.fifo >tzw.out 2>tzw.err &
    else
      exec 3<>blocked.fifo  # a writer that never writes
      TMPDIR=$PWD/tzw "$k4t" prep - <blocked.fifo >tzw.out 2>tzw.err &
    fi
    pid=$!
    check "prep ($how, blocked): the TZW file is made" wait_for "tzw/TZW*"
    kill -s $signal $pid
    wait $pid
    status=$?
    [ $how = stdin ] && exec 3>&-
    check "prep ($how, blocked) ends by SIG$signal (status $status)" test $status -eq $((128 + $(kill -l $signal)))
    check "prep ($how, blocked): SIG$signal removes the TZW file" test -z "$(ls -A tzw)"
    check "prep ($how, blocked): SIG$signal prints no path" test ! -s tzw.out
  done
done

# --- a limit on the address space: a pipe holds what a file holds ----------
# 30 MB of tags that the scanner drops: little output from a large input.
# Under a limit that leaves room for it, the file converts from its path,
# from "< file" and through a pipe, into the same output; under one that
# does not, each fails with its reason and leaves the old output.
mkdir space && cd space
if runs_under 200000; then
  for cmd in prep:/*~-*/ numbered:/*~K*/; do
    dropped=${cmd#*:} cmd=${cmd%%:*}
    { echo '/*~XSF_LANGUAGE: C/C++*/'; yes "$dropped" | head -n 4285714; echo 'x;'; } >dropped.k4t
    "$k4t" $cmd dropped.k4t expected.out >/dev/null 2>&1
    for limit in 200000 40000; do
      for how in path stdin pipe; do
        echo old >got.out
        case $how in
          path) (ulimit -v $limit && exec "$k4t" $cmd dropped.k4t got.out) >got.msg 2>&1 ;;
          stdin) (ulimit -v $limit && exec "$k4t" $cmd - got.out <dropped.k4t) >got.msg 2>&1 ;;
          pipe) (ulimit -v $limit && cat dropped.k4t | "$k4t" $cmd - got.out; exit "${PIPESTATUS[1]}") >got.msg 2>&1 ;;
        esac
        status=$?
        name="$cmd: 30 MB of dropped tags under ulimit -v $limit ($how)"
        if [ $limit = 200000 ]; then
          check "$name converts (status $status)" test $status -eq 0
          check "$name: the output of the file" cmp -s expected.out got.out
        else
          check "$name fails (status $status)" test $status -eq 1
          check "$name says why" grep -q "out of memory" got.msg
          check "$name keeps the old output" test "$(cat got.out)" = old
        fi
        check "$name: no temporary file" no_temporaries .
      done
    done
  done
  rm -f dropped.k4t expected.out got.out
else
  skip "address space limits: k4t does not start under ulimit -v (sanitizers?)"
fi
cd "$work"

# --- the same results on any number of threads ------------------------------
# A batch of valid files (half of them replacing old outputs), one that is
# no K4T file, one with a parse error, one missing, and a
# 10 MB file of dropped tags that needs more room than the rest.  Under a
# limit a worker may find no memory, no descriptor or no thread: whatever
# --jobs 1 makes of each file, --jobs N makes of it too (the same list,
# messages, exit status and outputs), and nothing is left behind.
mkdir threads && cd threads
mkdir in
for i in $(seq 1 12); do cp "$src/examples/legacy/zaehler.k4t" in/f$i.k4t; done
cp "$src/examples/legacy/kein_k4t.c" in/
printf '/*~XSF_LANGUAGE: C/C++*/\n/*~A*/\nint padding_so_that_the_file_type_test_reads;\n' >in/open.k4t
{ echo '/*~XSF_LANGUAGE: C/C++*/'; yes '/*~-*/' | head -n 1428571; echo 'x;'; } >big.k4t
# convert_under LIMIT JOBS [OPTIONS...]: one run in run$JOBS/, its
# destination "dest" (the same name in every run, as the messages name it).
convert_under() {
  local limit=$1 jobs=$2
  shift 2
  rm -rf run$jobs && mkdir -p run$jobs/dest
  for i in 1 3 5 7 9 11; do echo old >run$jobs/dest/f$i.k4t; done
  echo old >run$jobs/dest/big.k4t
  (cd run$jobs && eval "ulimit $limit" && exec "$k4t" convert --jobs $jobs "$@" --dest dest ../in/* ../big.k4t missing.k4t) \
    >run$jobs/list 2>run$jobs/err
  echo $? >run$jobs/status
  # Which threads could start is the one thing that tells the runs apart.
  sed -i '/^k4t: cannot start thread /d' run$jobs/err
}
# same_as_one LIMIT JOBS: the run on JOBS threads came to what the run on
# one thread came to.
same_as_one() {
  local name="$3 under ulimit $1, --jobs $2"
  check "$name: exit status of --jobs 1 ($(cat run1/status), $(cat run$2/status))" cmp -s run1/status run$2/status
  check "$name: not-converted list of --jobs 1" cmp -s run1/list run$2/list
  check "$name: messages of --jobs 1" cmp -s run1/err run$2/err
  check "$name: outputs of --jobs 1" diff -rq run1/dest run$2/dest
  check "$name: no temporary file" no_temporaries run$2
}

# Few descriptors: a worker that finds none leaves the file to a run that
# has them; one that cannot even open its input says so, never that the
# file is not a K4T file.  (Not under the sanitizers, whose runtime needs
# descriptors of its own: a pipe for each check of an object's type.)
if [ -z "${K4T_SANITIZED:-}" ]; then
  for files in 4 5 6 7 8 10; do
    for mode in "" --numbered-tags; do
      convert_under "-n $files" 1 $mode
      for jobs in 2 4; do
        convert_under "-n $files" $jobs $mode
        same_as_one "-n $files" $jobs "convert $mode"
      done
      check "convert $mode under ulimit -n $files: a valid file is never 'not a K4T File'" \
        bash -c '! grep -q "f[0-9]*\.k4t is not a K4T File" run1/err run4/err'
    done
  done
  convert_under "-n 4" 1
  check "ulimit -n 4: an input that cannot be opened names the reason" \
    grep -qx "cannot open input file in ../in/f1.k4t: Too many open files" run1/err
else
  skip "few descriptors: the sanitizers' runtime needs descriptors of its own"
fi

# Little address space: from the least that one file converts in, up to
# room for everything (threads that cannot start, workers without memory,
# the large file failing beside others but not alone).
if runs_under 200000; then
  least=
  for kb in $(seq 4096 1024 262144); do
    if (ulimit -v $kb && exec "$k4t" convert --jobs 1 --dest . in/f1.k4t) >/dev/null 2>&1; then least=$kb; break; fi
  done
  rm -f f1.k4t
  for extra in 0 2048 4096 8192 12288 16384 20480 24576 28672 32768 40960 49152 65536 131072; do
    limit=$((least + extra))
    convert_under "-v $limit" 1
    for jobs in 2 4 7; do
      convert_under "-v $limit" $jobs
      same_as_one "-v $limit" $jobs convert
    done
  done
  convert_under "-v $((least + 131072))" 4
  check "ulimit -v with room: every valid file converts" test "$(cat run4/list)" = "$(printf '../in/kein_k4t.c\n../in/open.k4t\nmissing.k4t')"
  check "ulimit -v with room: the large file converts" cmp -s run4/dest/big.k4t <("$k4t" prep big.k4t - 2>/dev/null)
else
  skip "threads under ulimit -v: k4t does not start under the limit (sanitizers?)"
fi
cd "$work"

# --- what a run promises, in the help and the man page -----------------------
"$k4t" --help >help.txt
"$k4t" --print-man-page >k4t.1
for words in "ulimit -v" "results of --jobs 1" "SIGINT, SIGTERM and SIGHUP"; do
  check "k4t --help tells the limits: $words" grep -qF -- "$words" help.txt
done
check "the man page has a section on the limits" grep -qx ".SH LIMITS" k4t.1

finish
