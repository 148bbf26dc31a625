#!/usr/bin/env bash
# k4t as people type it: options shortened or written together, slips in
# the name of a command or an option, the help command, a list that is not
# there.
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
  "-0h: help among switches | check -0h | 0 | stdout first usage: k4t check [OPTIONS] FILE..." \
  "-0x: the unknown letter named | check -0x good.k4t | 2 | stderr line k4t: check: unknown option '-x'" \
  "-j is convert's alone | check -j4 good.k4t | 2 | stderr line k4t: check: unknown option '-j4'"

# --- long options shortened to a beginning that is theirs alone ------------
run_rows \
  "--num is --numbered-tags | check --num num_good.k4t | 0 | stdout reads k4t: 0 of 1 file would not convert" \
  "convert --num | convert --num --dest d6 num_good.k4t | 0 | d6/num_good.k4t begins /* VarnoKIT V7.5 */\r\n" \
  "--form=json | check --form=json good.k4t | 0 | stdout reads $good_json" \
  "--form json | check --form json good.k4t | 0 | stdout reads $good_json" \
  "--f is --format and --files-from both | check --f json good.k4t | 2 | stderr line k4t: check: ambiguous option '--f': --format or --files-from" \
  "--werr | check --werr repaired.k4t | 1 | stdout line repaired.k4t:3:1: error: $open_comment" \
  "--werr=1: a switch still takes no value | check --werr=1 good.k4t | 2 | stderr line k4t: check: option '--werror' takes no value" \
  "--form=xml: the value is checked as --format's | check --form=xml good.k4t | 2 | stderr line k4t: check: --format takes text, json or sarif, not 'xml'" \
  "--col=never | check --col=never bad.k4t | 1 | stdout line-begins bad.k4t:3:1: error: " \
  "--he is --help | check --he | 0 | stdout first usage: k4t check [OPTIONS] FILE..." \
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
  "help check | help check | 0 | stdout first usage: k4t check [OPTIONS] FILE..." \
  "-h check | -h check | 0 | stdout first usage: k4t check [OPTIONS] FILE..." \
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

finish
