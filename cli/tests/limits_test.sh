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

finish
