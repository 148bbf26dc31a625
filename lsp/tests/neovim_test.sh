#!/usr/bin/env bash
# Neovim (headless, no user config) as the client of `k4t lsp`: the
# script neovim_client.lua drives it and says what it found.
#   neovim_test.sh K4T TEST_DIR
set -euo pipefail
k4t=$1
here=$2
if ! command -v nvim >/dev/null; then
  echo "SKIP: nvim is not installed (scripts/install-deps.sh native installs Debian's neovim)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/state" "$work/cache"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state \
       XDG_CACHE_HOME=$work/cache
export K4T=$k4t WORK=$work
status=0
timeout 100 nvim --headless --clean -n -c "luafile $here/neovim_client.lua" </dev/null >"$work/out" 2>&1 || status=$?
cat "$work/out"
[ -f "$work/log" ] && cat "$work/log"
if [ "$status" -ne 0 ] || ! grep -qx "neovim client: all passed" "$work/log"; then
  echo "FAIL: the Neovim client did not pass (status $status)"
  exit 1
fi
