# Shared set-up of the k4t end-to-end scripts: arguments, a scratch folder,
# check helpers.  Sourced with the script's own arguments: K4T SOURCE [TO_LOCAL].
set -u -o pipefail
# No check ends a pipe with grep -q: it leaves before the writer is done,
# and under pipefail the writer's SIGPIPE, which comes or not as the two
# are scheduled, would fail the check now and then.  The checks read all.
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
has_line() { lines "$2" | grep -x -- "$1" >/dev/null; }
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# --- tables of runs ----------------------------------------------------------
# run_rows ROW... : each row one run of k4t and what it must leave:
#   "NAME | ARGS [< FILE] | STATUS | EXPECTATION | EXPECTATION ..."
# ARGS are split at blanks (and globbed); standard input is FILE, or
# /dev/null; standard output goes to the file `stdout`, standard error to
# `stderr`; the command run is k4t after the words of the array run_prefix
# (none: k4t itself).  The run must end with STATUS, and leave each
# EXPECTATION, "WHAT KIND [TEXT]", WHAT being stdout, stderr or a file's path:
#   empty               no bytes
#   missing             no such file
#   same FILE           the bytes of FILE;  differs FILE: other bytes
#   begins TEXT         bytes that begin with TEXT
#   is TEXT             the text TEXT (as $(cat) reads it)
#   reads TEXT          the text TEXT, CRs dropped
#   first TEXT          first lines that are the lines of TEXT, CRs dropped
#   last TEXT           a last line that is TEXT, CRs dropped
#   line TEXT           a line that is TEXT, CRs dropped
#   line-begins TEXT    a line that begins with TEXT, CRs dropped
#   matches PATTERN     a line that the regular expression matches whole
#   has TEXT            TEXT somewhere;  lacks TEXT: TEXT nowhere
#   lines N             N lines
# (Console text under Wine ends its lines in CR LF.)  Texts are literal but
# for \n and \r, a line feed and a carriage return.
run_prefix=()
run_rows() {
  local row
  for row in "$@"; do run_row "$row"; done
}

run_row() {
  local rest=$1 fields=()
  while [[ $rest == *' | '* ]]; do
    fields+=("${rest%% | *}")
    rest=${rest#* | }
  done
  fields+=("$rest")
  local name=${fields[0]} args=${fields[1]} status=${fields[2]} input=/dev/null
  if [[ $args == *' < '* ]]; then
    input=${args##* < }
    args=${args% < *}
  fi
  local -a argv
  # shellcheck disable=SC2206  # split at blanks and globbed, on purpose
  argv=($args)
  "${run_prefix[@]}" "$k4t" "${argv[@]}" <"$input" >stdout 2>stderr
  check "$name: exit $status" test $? -eq "$status"
  local expectation
  for expectation in "${fields[@]:3}"; do expect "$name" "$expectation"; done
}

# expect NAME "WHAT KIND [TEXT]": one expectation of run_row.
expect() {
  local name=$1 what=${2%% *} rest=${2#* }
  local kind=${rest%% *} text=
  [ "$kind" = "$rest" ] || text=${rest#"$kind" }
  local wanted=${text//\\n/$'\n'}
  wanted=${wanted//\\r/$'\r'}
  local label="$name: $what $kind${text:+ $text}"
  case $kind in
    empty) check "$label" test ! -s "$what" ;;
    missing) check "$label" test ! -e "$what" ;;
    same) check "$label" cmp -s "$what" "$text" ;;
    differs) check "$label" differs "$what" "$text" ;;
    begins) check "$label" cmp -s <(head -c "$(printf '%s' "$wanted" | wc -c)" "$what") <(printf '%s' "$wanted") ;;
    is) check "$label" test "$(cat "$what")" = "$wanted" ;;
    reads) check "$label" test "$(lines "$what")" = "$wanted" ;;
    first) check "$label" test "$(lines "$what" | head -n "$(printf '%s\n' "$wanted" | wc -l)")" = "$wanted" ;;
    last) check "$label" test "$(lines "$what" | tail -n 1)" = "$wanted" ;;
    line) check "$label" holds_line "$what" "$wanted" ;;
    line-begins) check "$label" holds_line_beginning "$what" "$wanted" ;;
    matches) check "$label" has_line "$text" "$what" ;;
    has) check "$label" holds "$what" "$wanted" ;;
    lacks) check "$label" lacks "$what" "$wanted" ;;
    lines) check "$label" test "$(lines "$what" | wc -l)" -eq "$text" ;;
    *) check "$label: a kind of expectation that run_row knows" false ;;
  esac
}
holds_line() { lines "$1" | grep -xF -- "$2" >/dev/null; }
holds_line_beginning() { lines "$1" | cut -c "1-${#2}" | grep -xF -- "$2" >/dev/null; }
holds() { lines "$1" | grep -F -- "$2" >/dev/null; }
lacks() { ! holds "$1" "$2"; }
differs() { test -e "$1" && ! cmp -s "$1" "$2"; }
