#!/usr/bin/env bash
# k4t as people type it: options shortened or written together, slips in
# the name of a command or an option, the help command, a list that is not
# there; and (natively) the bash completion, called as bash calls it, with
# COMP_WORDS and COMP_CWORD set, after sourcing what
# `k4t --print-bash-completion` prints.
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# --- fixtures ------------------------------------------------------------
header='/*~XSF_LANGUAGE: C/C++*/'
pad='int padding_so_that_the_file_type_test_reads_fifty_characters;'
printf '%s\n%s\n/*~A*/\nx;\n/*~E*/\n' "$header" "$pad" | crlf > good.k4t
printf '%s\n%s\n/*~E*/\n' "$header" "$pad" | crlf > bad.k4t
printf '%s\n%s\n/* open\nx;\n' "$header" "$pad" | crlf > repaired.k4t
printf '/*~A:1*/\nx;\n/*~E:A1*/\n' | crlf > num_good.k4t
{
  printf '/* VarnoKIT V7.5 */\n/* VarnoKIT ( 0 */\n'
  printf '%s\n' "$pad" '/* VarnoKIT ( 0 */' 'x;' '/* VarnoKIT ) */' '/* VarnoKIT ) */'
} | crlf > good.expected
printf 'bad.k4t\0' > bad.zlist
mkdir -p folder d1 d2 d3 d4 d5 d6
open_comment='comment opened here is still open at the end of the file'
good_json='{"path":"good.k4t","mode":"legacy","result":"converts","diagnostics":[]}'

# --- one-letter options: a value attached or apart, several in one word ---
run_rows \
  "-j4 is --jobs 4 | convert -j4 --dest d1 good.k4t | 0 | stderr empty | d1/good.k4t same good.expected" \
  "-j 4 is --jobs 4 | convert -j 4 --dest d2 good.k4t | 0 | stderr empty | d2/good.k4t same good.expected" \
  "-0j2: a switch and -j with its value in one word | convert -0j2 --dest d3 good.k4t bad.k4t | 1 | stdout same bad.zlist | d3/good.k4t same good.expected" \
  "-0 -j1 apart | convert -0 -j1 --dest d4 bad.k4t | 1 | stdout same bad.zlist" \
  "-j0: the value is checked as --jobs's | convert -j0 --dest d5 good.k4t | 2 | stderr line k4t: convert: --jobs needs a positive number | d5/good.k4t missing" \
  "-j without its value | convert --dest d5 good.k4t -j | 2 | stderr line k4t: convert: --jobs needs N" \
  "-0h: help among switches | check -0h | 0 | stdout first usage: k4t check [OPTIONS] FILE|FOLDER..." \
  "-0x: the unknown letter named | check -0x good.k4t | 2 | stderr line k4t: check: unknown option '-x'" \
  "-j is convert's alone | check -j4 good.k4t | 2 | stderr line k4t: check: unknown option '-j4'"

# --- long options shortened to a beginning that is theirs alone ------------
run_rows \
  "--num is --numbered-tags | check --num --verbose num_good.k4t | 0 | stdout reads k4t: 0 of 1 file would not convert" \
  "convert --num | convert --num --dest d6 num_good.k4t | 0 | d6/num_good.k4t begins /* VarnoKIT V7.5 */\r\n" \
  "--form=json | check --form=json good.k4t | 0 | stdout reads $good_json" \
  "--form json | check --form json good.k4t | 0 | stdout reads $good_json" \
  "--f is --format and --files-from both | check --f json good.k4t | 2 | stderr line k4t: check: ambiguous option '--f': --format or --files-from" \
  "--werr | check --werr repaired.k4t | 1 | stdout line repaired.k4t:3:1: error: $open_comment" \
  "--werr=1: a switch still takes no value | check --werr=1 good.k4t | 2 | stderr line k4t: check: option '--werror' takes no value" \
  "--form=xml: the value is checked as --format's | check --form=xml good.k4t | 2 | stderr line k4t: check: --format takes text, json or sarif, not 'xml'" \
  "--col=never | check --col=never bad.k4t | 1 | stdout line-begins bad.k4t:3:1: error: " \
  "--he is --help | check --he | 0 | stdout first usage: k4t check [OPTIONS] FILE|FOLDER..." \
  "--nu: ambiguous, the candidates named | convert --nu --dest d5 good.k4t | 2 | stderr reads k4t: convert: ambiguous option '--nu': --numbered-tags or --null\nTry 'k4t convert --help'. | d5/good.k4t missing" \
  "--n in check | check --n good.k4t | 2 | stderr line k4t: check: ambiguous option '--n': --numbered-tags or --null" \
  "after --, a beginning is an operand | check -- --num | 1 | stdout line-begins --num: error: cannot read the file: "

# --- slips in a name: a usage error with the names it is near ---------------
run_rows \
  "chek | chek good.k4t | 2 | stdout empty | stderr reads k4t: unknown command 'chek'; did you mean 'check'?\nTry 'k4t --help'." \
  "a letter missing | conver --dest d5 good.k4t | 2 | stderr line k4t: unknown command 'conver'; did you mean 'convert'?" \
  "two letters swapped | nubmered num_good.k4t n.out | 2 | stderr line k4t: unknown command 'nubmered'; did you mean 'numbered'?" \
  "capitals | CHECK good.k4t | 2 | stderr line k4t: unknown command 'CHECK'; did you mean 'check'?" \
  "--verison | --verison | 2 | stderr line k4t: unknown command '--verison'; did you mean '--version'?" \
  "as near to two | hlep | 2 | stderr line k4t: unknown command 'hlep'; did you mean 'help' or '--help'?" \
  "far from every name: no guess | frobnicate | 2 | stderr reads k4t: unknown command 'frobnicate'\nTry 'k4t --help'." \
  "--jbos | convert --jbos 2 --dest d5 good.k4t | 2 | stderr reads k4t: convert: unknown option '--jbos'; did you mean '--jobs'?\nTry 'k4t convert --help'." \
  "--jbos=2 | convert --jbos=2 --dest d5 good.k4t | 2 | stderr line k4t: convert: unknown option '--jbos'; did you mean '--jobs'?" \
  "--wreror | check --wreror good.k4t | 2 | stderr line k4t: check: unknown option '--wreror'; did you mean '--werror'?" \
  "--colour | prep --colour=never good.k4t g.out | 2 | stderr line k4t: prep: unknown option '--colour'; did you mean '--color'?" \
  "--keep-partail | numbered --keep-partail num_good.k4t n.out | 2 | stderr line k4t: numbered: unknown option '--keep-partail'; did you mean '--keep-partial'?" \
  "one dash for two | check -werror good.k4t | 2 | stderr line k4t: check: unknown option '-werror'; did you mean '--werror'?" \
  "--hlep | filetype --hlep | 2 | stderr line k4t: filetype: unknown option '--hlep'; did you mean '--help'?" \
  "another command's option: no guess | check --jobs 2 good.k4t | 2 | stderr line k4t: check: unknown option '--jobs'"

# --- help: a command of the list, and its operand a command ---------------
run_rows \
  "help is in the list of commands | --help | 0 | stdout line   help [COMMAND]          tell how to use k4t or one of its commands" \
  "help alone is --help | help | 0 | stdout first usage: k4t COMMAND [OPTIONS] OPERANDS... | stdout line-begins   help [COMMAND]" \
  "help check | help check | 0 | stdout first usage: k4t check [OPTIONS] FILE|FOLDER..." \
  "-h check | -h check | 0 | stdout first usage: k4t check [OPTIONS] FILE|FOLDER..." \
  "help help | help help | 0 | stdout first usage: k4t help [COMMAND]" \
  "help nosuch | help nosuch | 2 | stdout empty | stderr reads k4t: unknown command 'nosuch'\nTry 'k4t --help'." \
  "help chek | help chek | 2 | stdout empty | stderr line k4t: unknown command 'chek'; did you mean 'check'?" \
  "--help nosuch | --help nosuch | 2 | stdout empty | stderr line k4t: unknown command 'nosuch'" \
  "help takes one command | help check convert | 2 | stderr reads k4t: help: takes [COMMAND]\nTry 'k4t help --help'." \
  "help --bogus | help --bogus | 2 | stderr line k4t: help: unknown option '--bogus'"
"$k4t" check --help >check.help
run_row "help check is check --help | help check | 0 | stdout same check.help"

# --- a list that is not there: as an input file that is not -----------------
run_rows \
  "--files-from missing.txt | check --files-from missing.txt | 1 | stdout empty | stderr line-begins k4t: cannot open input file in missing.txt: " \
  "--files-from missing.txt and a file | check --files-from=missing.txt good.k4t | 1 | stdout empty | stderr line-begins k4t: cannot open input file in missing.txt: " \
  "the same words for a missing input | prep missing.k4t m.out | 1 | stderr line-begins cannot open input file in missing.k4t: "
if [ "$native" = yes ]; then
  run_row "--files-from a folder | check --files-from folder | 1 | stdout empty | stderr reads k4t: read error in folder: Is a directory"
fi

# --- NO_COLOR: what the man page says is what --color=auto does -------------
if [ "$native" = yes ]; then
  run_rows \
    "man page: NO_COLOR | --print-man-page | 0 | stdout line NO_COLOR: when set and not empty, \\-\\-color=auto does not colour; set but empty, it changes nothing. | stdout line TERM: when it is dumb, \\-\\-color=auto does not colour either." \
    "man page: --color | --print-man-page | 0 | stdout line colour the diagnostics: auto (on a terminal, unless NO_COLOR is set and not empty), always or never"
  if command -v script >/dev/null; then
    esc=$(printf '\033')
    for row in "1|no colour" "|colour" "x|no colour"; do
      value=${row%%|*} wanted=${row#*|}
      TERM=xterm NO_COLOR=$value script -qc "'$k4t' check bad.k4t" /dev/null >tty_out </dev/null
      if grep -q "$esc" tty_out; then got=colour; else got="no colour"; fi
      check "NO_COLOR='$value' on a terminal: $wanted" test "$got" = "$wanted"
    done
    TERM=dumb script -qc "env -u NO_COLOR '$k4t' check bad.k4t" /dev/null >tty_out </dev/null
    check "TERM=dumb on a terminal: no colour" bash -c '! grep -q "$1" "$2"' _ "$esc" tty_out
  fi
fi

# --- the words an option's value may be: one list for the parser (above),
# the help and the completion (below) ---------------------------------------
run_rows \
  "man page: --format's words | --print-man-page | 0 | stdout line the form of the report: text (default), json (one object per line and file) or sarif (SARIF 2.1.0, one run)" \
  "check --help: --color's words | check --help | 0 | stdout line-begins   --color WHEN            colour the diagnostics: auto (on a terminal, unless"

# --- bash completion --------------------------------------------------------
# complete_rows ROW... : each row "NAME | WORDS | OFFER".  WORDS are the
# words that bash hands the completion function, up to the one at the cursor,
# as shell words ('' is an empty word at the cursor; where COMP_WORDBREAKS
# holds '=', as it does by default, "--format=j" comes as --format = j, and
# "--format=" as --format =).  OFFER is what the function offers, sorted:
# "words: W..." (for bash to take as they are), "names: N..." (file names,
# which bash quotes: shown as bash shows them, my\ file), or "nothing".
offered() {  # offered WORD... : the offer for these words
  bash -c '
    source "$1"
    shift
    asked=words
    compopt() { if [ "$*" = "-o filenames" ]; then asked=names; fi; }
    COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    _k4t
    if [ "${#COMPREPLY[@]}" -eq 0 ] && [ "$asked" = words ]; then echo nothing; exit; fi
    printf "%s:" "$asked"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | while IFS= read -r reply; do printf " %q" "$reply"; done
    echo' _ "$work/k4t.bash" "$@"
}
same_offer() {  # same_offer WANTED WORD...
  local wanted=$1 got
  shift
  got=$(offered "$@")
  [ "$got" = "$wanted" ] || { echo "  offered: $got" >&2; return 1; }
}
complete_rows() {
  local row name rest words offer
  local -a typed
  for row in "$@"; do
    name=${row%% | *} rest=${row#* | }
    words=${rest%% | *} offer=${rest#* | }
    eval "typed=($words)"
    check "completion: $name ($words)" same_offer "$offer" "${typed[@]}"
  done
}

if [ "$native" = yes ]; then
  "$k4t" --print-bash-completion >k4t.bash
  mkdir tree && cd tree || exit 1
  touch 'two words.k4t' plain.k4t -- --format.k4t
  mkdir 'out dir'
  complete_rows \
    "the commands | k4t '' | words: --help --version check convert filetype help lsp numbered prep" \
    "a command begun | k4t c | words: check convert" \
    "help is a command | k4t he | words: help" \
    "help: a command | k4t help c | words: check convert" \
    "--help: a command | k4t --help f | words: filetype" \
    "help takes one | k4t help check '' | nothing" \
    "help's options | k4t help - | words: --help -h" \
    "a name with a blank | k4t check tw | names: two\\ words.k4t" \
    "typed with a backslash | k4t check 'two\\ w' | names: two\\ words.k4t" \
    "typed in single quotes | k4t check \"'two w\" | names: two\\ words.k4t" \
    "typed in double quotes | k4t check '\"two w' | names: two\\ words.k4t" \
    "--dest: folders | k4t convert --dest '' | names: out\\ dir" \
    "--dest=, '=' a word break | k4t convert --dest = o | names: out\\ dir" \
    "--jobs: a number, no names | k4t convert --jobs '' | nothing" \
    "-j: a number | k4t convert -j '' | nothing" \
    "--jobs= | k4t convert --jobs = | nothing" \
    "--jobs=, '=' no word break | k4t convert --jobs= | nothing" \
    "after -j's value, names | k4t convert -j 2 tw | names: two\\ words.k4t" \
    "--format: its words | k4t check --format '' | words: json sarif text" \
    "--format= | k4t check --format = | words: json sarif text" \
    "--format=j | k4t check --format = j | words: json" \
    "--format=, '=' no word break | k4t check --format= | words: --format=json --format=sarif --format=text" \
    "--format=s, '=' no word break | k4t check --format=s | words: --format=sarif" \
    "--color: its words | k4t prep --color '' | words: always auto never" \
    "--color=a | k4t numbered --color = a | words: always auto" \
    "--color=n, '=' no word break | k4t convert --color=n | words: --color=never" \
    "a shortened option's words | k4t check --form = | words: json sarif text" \
    "--files-from=: names | k4t check --files-from = tw | names: two\\ words.k4t" \
    "--stdin-filename: names | k4t check --stdin-filename tw | names: two\\ words.k4t" \
    "a switch takes no value | k4t check --werror = | nothing" \
    "after a switch, names | k4t check --werror tw | names: two\\ words.k4t" \
    "an option begun | k4t check --w | words: --werror" \
    "two options begun | k4t convert --nu | words: --null --numbered-tags" \
    "after --, names only | k4t check -- --f | names: --format.k4t" \
    "--format's value is no operand | k4t check --format json tw | names: two\\ words.k4t" \
    "prep: a second operand | k4t prep --color never a.k4t tw | names: two\\ words.k4t" \
    "prep: a second, after --color=never | k4t prep --color = never a.k4t tw | names: two\\ words.k4t" \
    "prep takes two | k4t prep a.k4t b.k4t '' | nothing" \
    "filetype takes any number | k4t filetype a b c tw | names: two\\ words.k4t"
  cd "$work" || exit 1
fi

finish
