#!/usr/bin/env bash
# The installer in a WoW64 Wine prefix, as an administrator would use it:
# silent install of the previous version, then an upgrade to this one in
# place; the installed files are the release files (those of the ZIP); the
# installed-programs entry has its icon, folder and size; k4t runs in a new
# cmd by its name (PATH); both kinds of client and both script hosts work
# without regsvr32; the installed K4TConvert shows its dialog; the registry
# rows equal what regsvr32 writes for the installed DLLs; a silent uninstall
# restores the registry, PATH and Program Files.
#   msi_test.sh <wine runner> <prefix> <msi> <previous msi> <version>
#               <64-bit client> <32-bit client> <data folder> <client.vbs>
#               <64-bit DLL> <32-bit DLL> <wait_for_window.exe> <release folder>
# The DLLs are the built ones at the installed places, for the comparison
# with regsvr32.
# The wine runner runs a Windows program in the prefix (env WINEPREFIX=... wine).
set -euo pipefail
wine=$1 prefix=$2 msi=$3 previous=$4 version=$5
client64=$6 client32=$7 data=$8 vbs=$9 dll64=${10} dll32=${11} wait_for_window=${12} release=${13}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

clsid='{D7602EF7-9351-4CA6-9A9F-E9A10CD58062}'
installed='C:\Program Files\K4T'
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
drive_c=$prefix/drive_c

# The component's own keys in both views (a missing key is the word
# "missing"), for comparing installer and regsvr32.
component_keys() {
  local out=$1
  mkdir -p "$out"
  local keys=('HKCR\K4Tprep.Parser' 'HKCR\K4Tprep.Parser.1' "HKCR\\CLSID\\$clsid"
              'HKCR\TypeLib\{EFB969BA-2C6D-4BB4-BC3F-92F36B7E7E1B}'
              'HKCR\Interface\{FA8820BD-C818-4B3D-A798-C917A8D73D90}')
  local n=0
  for view in 32 64; do
    for key in "${keys[@]}"; do
      n=$((n + 1))
      "$wine" reg export "$key" "Z:$out/$n.reg" /reg:$view /y >/dev/null 2>&1 || echo missing >"$out/$n.reg"
    done
  done
}

# The state an uninstall must restore: the component's keys, what Windows
# Installer keeps of installed products, the installed-programs list and the
# machine's environment (both views), and the files under Program Files and
# the Start menus.  (The whole
# of HKEY_CLASSES_ROOT takes Wine over ten seconds per export.)
snapshot() {
  local out=$1
  component_keys "$out"
  local n=0
  for view in 32 64; do
    for key in 'HKLM\Software\Classes\Installer' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Installer' \
               'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' "$environment"; do
      n=$((n + 1))
      "$wine" reg export "$key" "Z:$out/installer$n.reg" /reg:$view /y >/dev/null 2>&1 || echo missing >"$out/installer$n.reg"
      values_of "$out/installer$n.reg" >"$out/installer$n.values"
      rm "$out/installer$n.reg"
    done
  done
  (cd "$drive_c" && find "Program Files" "Program Files (x86)" ProgramData users 2>/dev/null |
     grep -E '^Program Files|Start Menu' | sort) >"$out/files"
}

# The values of an export, one line each with its key: the first install in
# a fresh prefix leaves Windows Installer's empty container keys behind
# (Installer\Products, UserData, ...), which hold nothing of the product.
# A file as UTF-8 text: reg export writes UTF-16 with a byte-order mark.
decoded() {
  if [ "$(head -c2 "$1" | od -An -tx1 | tr -d ' \n')" = fffe ]; then
    iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r'
  else
    cat "$1"
  fi
}

values_of() {
  # A long value continues on lines after a trailing backslash: one line.
  decoded "$1" | sed -e ':more' -e '/\\$/ { N; s/\\\n *//; b more' -e '}' |
    awk '/^\[/ { key = $0; next } /^(@|")/ { print key "\t" $0 }'
}

# Two snapshots' differences, readable.
show_difference() {
  local a=$1 b=$2
  diff <(decoded "$a") <(decoded "$b") | head -20 || true
}

# The machine's PATH as the registry holds it.
machine_path() {
  "$wine" reg query "$environment" /v PATH /reg:64 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *PATH *REG_[A-Z_]*SZ *//p'
}

# One value of the product's installed-programs entry (the key whose
# DisplayName is the product's).
entry_value() {
  "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:64 2>/dev/null |
    tr -d '\r' | awk -v name="$1" '
      /^HKEY_/ { key = $0; next }
      $1 == "DisplayName" && /K4T-Konverter/ { ours = key }
      $1 == name { sub(/^ *[^ ]+ +REG_[A-Z_]+ */, ""); value[key] = $0 }
      END { print value[ours] }'
}

# "k4t --version" typed into a new cmd window, by the program's name only.
k4t_in_new_cmd() {
  "$wine" cmd /c k4t --version 2>&1 | tr -d '\r' || true
}

# One client judged by its output.
run_client() {
  local what=$1 served_by=$2
  shift 2
  local out
  out=$("$wine" "$@" 2>&1 | tr -d '\r') || true
  if ! grep -q "all checks passed" <<<"$out" || grep -q "FAILED:" <<<"$out"; then
    fail "$what: $out"
  elif [ -n "$served_by" ] && ! grep -qiF "served by $served_by" <<<"$out"; then
    fail "$what not served by $served_by: $out"
  fi
}

snapshot "$work/before"

# The previous version, then this one over it.
"$wine" msiexec /i "Z:$previous" /qn || fail "silent install of the previous version"
"$wine" msiexec /i "Z:$msi" /qn || fail "silent upgrade to $version"
entries=$("$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:64 2>/dev/null |
          tr -d '\r' | grep -c 'DisplayName.*K4T-Konverter' || true)
[ "$entries" = 1 ] || fail "one installed-programs entry after the upgrade, got $entries"
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s /reg:64 2>/dev/null |
  tr -d '\r' | grep -q "DisplayVersion *REG_SZ *$version\$" || fail "the entry names version $version"
# The installed files are the release files, byte for byte, and no others.
diff -r "$release" "$drive_c/Program Files/K4T" >"$work/files.diff" ||
  fail "the installed files are the release files: $(head -5 "$work/files.diff")"

# The installed-programs entry: the program's icon, the folder, the size.
[ "$(entry_value DisplayIcon)" = "$installed\\K4TConvert.exe,0" ] ||
  fail "DisplayIcon is K4TConvert.exe's icon, got '$(entry_value DisplayIcon)'"
[ "$(entry_value InstallLocation)" = "$installed\\" ] ||
  fail "InstallLocation is the folder, got '$(entry_value InstallLocation)'"
size_kib=$(find "$release" -type f -printf '%s\n' | awk '{ total += $1 } END { print int((total + 1023) / 1024) }')
[ "$(( $(entry_value EstimatedSize) ))" = "$size_kib" ] ||
  fail "EstimatedSize is $size_kib KiB, got '$(entry_value EstimatedSize)'"

# The folder on the machine's PATH once; k4t found by its name.
occurrences=$(machine_path | tr ';' '\n' | grep -cixF "$installed\\" || true)
[ "$occurrences" = 1 ] || fail "the folder on PATH once after the upgrade, got $occurrences: $(machine_path)"
k4t_in_new_cmd | grep -qx "k4t $version (marker format V7.5)" ||
  fail "k4t --version in a new cmd: $(k4t_in_new_cmd)"
find "$drive_c" -path '*Start Menu*' -name 'K4TConvert.lnk' | grep -q . || fail "Start-menu entry"

# Clients of both kinds without regsvr32.
mkdir -p "$work/out"
run_client "64-bit client" "$installed\\x64\\K4Tprep.dll" "$client64" "Z:$data" "Z:$work/out" 64
run_client "32-bit client" "$installed\\K4Tprep.dll" "$client32" "Z:$data" "Z:$work/out" 32
run_client "64-bit cscript" "" 'C:\windows\system32\cscript.exe' //nologo "Z:$vbs" "Z:$data" "Z:$work/out"
run_client "32-bit cscript" "" 'C:\windows\syswow64\cscript.exe' //nologo "Z:$vbs" "Z:$data" "Z:$work/out"

# The installed K4TConvert starts and shows its dialog (it runs until closed);
# the bound only ends a start that never shows it.
"$wine" "$installed\\K4TConvert.exe" </dev/null >/dev/null 2>&1 &
program=$!
if ! "$wine" "Z:$wait_for_window" "VarnoKIT - Convert" 120; then
  fail "the installed K4TConvert.exe showed no dialog"
elif ! kill -0 "$program" 2>/dev/null; then
  fail "the installed K4TConvert.exe did not stay up"
fi
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true

component_keys "$work/installer"
if grep -lx missing "$work/installer"/*.reg >/dev/null; then
  fail "the installer wrote the component's keys in both views"
fi

"$wine" msiexec /x "Z:$msi" /qn || fail "silent uninstall"
snapshot "$work/after"
if k4t_in_new_cmd | grep -q "^k4t $version"; then fail "k4t still found by its name after the uninstall"; fi
for f in "$work/before"/*; do
  if ! cmp -s "$f" "$work/after/${f##*/}"; then
    fail "the uninstall left ${f##*/} changed:"
    show_difference "$f" "$work/after/${f##*/}"
  fi
done

# What regsvr32 writes for DLLs at the installed places: the same rows.
mkdir -p "$drive_c/Program Files/K4T/x64"
cp "$dll64" "$drive_c/Program Files/K4T/x64/K4Tprep.dll"
cp "$dll32" "$drive_c/Program Files/K4T/K4Tprep.dll"
"$wine" regsvr32 /s "$installed\\x64\\K4Tprep.dll" || fail "regsvr32 of the 64-bit DLL"
"$wine" regsvr32 /s "$installed\\K4Tprep.dll" || fail "regsvr32 of the 32-bit DLL"
component_keys "$work/regsvr32"
"$wine" regsvr32 /s /u "$installed\\K4Tprep.dll" || true
"$wine" regsvr32 /s /u "$installed\\x64\\K4Tprep.dll" || true
rm -rf "$drive_c/Program Files/K4T"
for f in "$work/installer"/*.reg; do
  if ! cmp -s "$f" "$work/regsvr32/${f##*/}"; then
    fail "the installer's rows differ from what regsvr32 writes:"
    show_difference "$f" "$work/regsvr32/${f##*/}"
  fi
done

[ "$failures" = 0 ] && echo "all checks passed"
exit "$failures"
