#!/usr/bin/env bash
# k4t installed on Linux as a user installs it, from a build tree of its own
# in which only target k4t was built, as by scripts/run-examples.sh (the
# README's first command):
#   linux_install_test.sh MODE <source dir> <work dir> <version> <generator>
#   install_after_k4t   configures <work>/tree as run-examples.sh does, builds
#                       target k4t alone, runs `cmake --install` into
#                       <work>/prefix and checks every file that it installs
# The tree and the prefix stay in <work> for the tests that build on them
# (ctest: fixture k4t_installed).  Exit status 77: skipped.
set -euo pipefail
mode=$1 source=$2 work=$3 version=$4 generator=$5
tree=$work/tree prefix=$work/prefix
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
finish() {
  [ "$failures" = 0 ] && echo "all checks passed"
  exit $((failures > 0))
}
# A step that the checks after it need: its log's end on failure.
step() {
  local what=$1 log=$2
  shift 2
  "$@" >"$log" 2>&1 || { fail "$what: $(tail -15 "$log")"; finish; }
}
# The regular files and links below a folder, one relative path a line.
files_below() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); }

install_after_k4t() {
  rm -rf "$work"
  mkdir -p "$work"
  step "configure the tree as scripts/run-examples.sh does" "$work/configure.log" \
    cmake -S "$source" -B "$tree" -G "$generator" -DCMAKE_BUILD_TYPE=Release -DK4T_BUILD_BENCH=OFF
  step "build target k4t" "$work/build.log" cmake --build "$tree" -j2 --target k4t
  step "cmake --install after building target k4t alone" "$work/install.log" \
    cmake --install "$tree" --prefix "$prefix"

  # Exactly these files, nothing of the tests or of GoogleTest.
  LC_ALL=C sort >"$work/expected" <<'END'
bin/k4t
share/bash-completion/completions/k4t
share/man/man1/k4t.1
END
  files_below "$prefix" >"$work/installed"
  diff "$work/expected" "$work/installed" >"$work/files.diff" ||
    fail "installed files (< missing, > unexpected): $(grep '^[<>]' "$work/files.diff" | tr '\n' ' ')"

  local k4t=$prefix/bin/k4t
  [ -x "$k4t" ] || { fail "bin/k4t is not executable"; finish; }
  cmp -s "$k4t" "$tree/bin/k4t" || fail "bin/k4t is the k4t that the tree built"
  local shown
  shown=$("$k4t" --version 2>&1) || fail "k4t --version exits $?: $shown"
  grep -qF "$version" <<<"$shown" || fail "k4t --version names $version: $shown"
  local file mode_now
  for file in bin/k4t:755 share/man/man1/k4t.1:644 share/bash-completion/completions/k4t:644; do
    mode_now=$(stat -c %a "$prefix/${file%:*}" 2>/dev/null || echo missing)
    [ "$mode_now" = "${file#*:}" ] || fail "${file%:*} has mode ${file#*:}, not $mode_now"
  done

  # The documents are the installed k4t's own, not those of an earlier build.
  "$k4t" --print-man-page >"$work/k4t.1"
  cmp -s "$work/k4t.1" "$prefix/share/man/man1/k4t.1" ||
    fail "share/man/man1/k4t.1 is what k4t --print-man-page prints"
  head -1 "$prefix/share/man/man1/k4t.1" | grep -q '^\.TH K4T 1 ' ||
    fail "k4t.1 begins with its .TH line: $(head -1 "$prefix/share/man/man1/k4t.1")"
  local completion=$prefix/share/bash-completion/completions/k4t
  "$k4t" --print-bash-completion >"$work/k4t.bash"
  cmp -s "$work/k4t.bash" "$completion" ||
    fail "the bash completion is what k4t --print-bash-completion prints"
  # bash-completion loads the file by the command's name when k4t is first
  # completed; the file must register a completion for k4t.
  bash -c 'source "$1" && complete -p k4t' _ "$completion" >"$work/complete.log" 2>&1 ||
    fail "sourcing the completion registers one for k4t: $(cat "$work/complete.log")"
  finish
}

case $mode in
  install_after_k4t) install_after_k4t ;;
  *) echo "FAILED: unknown mode $mode"; exit 2 ;;
esac
