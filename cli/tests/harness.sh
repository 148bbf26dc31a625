# Shared set-up of the k4t end-to-end scripts: arguments, a scratch folder,
# check helpers.  Sourced with the script's own arguments: K4T SOURCE [TO_LOCAL].
set -u -o pipefail
# The scripts work in a scratch folder: relative paths are taken from here.
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
k4t=$(absolute "$1")
src=$(absolute "$2")
# Under Wine, paths that k4t prints are Windows paths: $3 turns one into a
# local path (winepath -u).  Windows console output ends lines in CR LF.
to_local=${3:-echo}
native=$([ "$#" -lt 3 ] && echo yes || echo no)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
passed=0
failed=0

check() {  # check NAME COMMAND... : the command must succeed
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name" >&2
  fi
}
skip() { echo "SKIPPED: $*" >&2; }
crlf() { sed 's/$/\r/'; }  # text lines -> CR LF bytes
lines() { tr -d '\r' < "$1"; }  # a captured text without CRs
has_line() { lines "$2" | grep -qx -- "$1"; }
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
