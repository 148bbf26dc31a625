#!/usr/bin/env bash
# k4t under the limits of its process: a limit on the address space
# (ulimit -v), on open files (ulimit -n), and interruptions while an input
# blocks.  The same bytes give the same result whatever they come through
# and on any number of threads; a file that cannot be done says why; no
# temporary file is left.  Each limit is set in a subshell.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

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

finish
