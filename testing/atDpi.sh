#!/usr/bin/env bash
# Runs a test program as on a screen of another DPI: in a copy of the test
# prefix whose LogPixels says that DPI (Wine gives a program without a DPI
# mark the real DPI, so the system's sizes, the small icon's among them,
# grow with it). The copy and its Wine services go when the program ends.
#   atDpi.sh <dpi> <wine program> <program.exe> [arguments]
set -uo pipefail
dpi=${1:?dpi}
wine=${2:?wine program}
shift 2
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
source=${WINEPREFIX:-$HOME/.wine}
[ -f "$source/system.reg" ] || { echo "no Wine prefix at $source" >&2; exit 1; }
prefix=$(mktemp -d /tmp/atDpi.XXXXXX) || exit 1
cleanup() {
  WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1
  WINEPREFIX=$prefix "$wineserver" -w >/dev/null 2>&1
  rm -rf "$prefix"
}
trap cleanup EXIT
# Other tests may be making and removing temporary files in the prefix
# meanwhile: a file gone before it was copied is no failure.
cp -a "$source/." "$prefix/" 2>/dev/null
[ -f "$prefix/system.reg" ] && [ -f "$prefix/user.reg" ] || { echo "cannot copy the Wine prefix" >&2; exit 1; }
export WINEPREFIX=$prefix
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null ||
  { echo "cannot set LogPixels to $dpi" >&2; exit 1; }
"$wine" "$@"
