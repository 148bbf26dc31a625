#!/bin/sh
# Takes docs/screenshot.png: the K4TConvert main dialog with sample entries
# and its progress bar, under Xvfb and Wine (a virtual desktop of Wine's
# explorer, as there is no window manager).
#
#   scripts/screenshot.sh [build-dir]     (default build-win32)
#
# Needs: xvfb, xauth, imagemagick (import), wine.  Uses a prefix of its own
# in the build tree (the test prefix keeps its null graphics driver).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-win32}
out=$root/docs/screenshot.png
display=:${K4T_SCREENSHOT_DISPLAY:-97}
width=1000
height=740

cmake --build "$build" --target k4tconvert_screenshot >/dev/null
demo=$build/bin/k4tconvert_screenshot.exe

export WINEPREFIX="$build/wineprefix-screenshot" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=$display
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
sleep 1
if [ ! -f "$WINEPREFIX/.k4t-screenshot-ready" ]; then
  wineboot -i >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.k4t-screenshot-ready"
fi

wine explorer "/desktop=K4TConvert,${width}x${height}" "$demo" 25 >/dev/null 2>&1 &
# Wait for the dialog to be drawn.
sleep "${K4T_SCREENSHOT_WAIT:-8}"
mkdir -p "$root/docs"
# The dialog sits at 0,0; trimming removes the desktop around it.
import -display "$display" -window root -crop "${width}x${height}+0+0" +repage "$out.tmp.png"
convert "$out.tmp.png" -gravity SouthEast -trim +repage "$out"
rm -f "$out.tmp.png"
wineserver -k >/dev/null 2>&1 || true
echo "wrote $out"
