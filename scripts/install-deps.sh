#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, as root; does
# nothing when everything is there already.
#   scripts/install-deps.sh          native tools and the Windows cross toolchain with Wine
#   scripts/install-deps.sh native   only what the native build needs
set -euo pipefail

# file and dpkg-dev (dpkg-shlibdeps): target deb finds k4t's dependencies with them;
# nlohmann-json3-dev: the JSON of the reports and the language server; neovim: the
# language server's test with a real editor.
native=(cmake make g++ bison libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
        file dpkg-dev nlohmann-json3-dev neovim)
windows=(g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
         wine wine32:i386 wine64 wine64-tools libwine-dev googletest
         msitools wixl python3 xvfb xauth imagemagick zip unzip)

wanted=("${native[@]}")
[ "${1:-all}" = native ] || wanted+=("${windows[@]}")

missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
