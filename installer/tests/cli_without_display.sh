#!/usr/bin/env bash
# KestruneInstallerOffline.exe --cli with no X display at all: the console mode
# never starts the window toolkit. A folder that is not the game ends it with 0.
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wine=${WINELOADER:-/usr/lib/wine/wine64}
printf 'n\r\nZ:\\nonexistent-kestrune-folder\r\n' >"$work/in.txt"
status=0
env -u DISPLAY "$wine" "$exe" --cli <"$work/in.txt" >"$work/out.txt" 2>"$work/err.txt" || status=$?
if [ "$status" != 0 ] || ! grep -q "^=== The Sims Legacy Collection Brenmoor ===" "$work/out.txt" ||
   ! grep -q "Error: Invalid game directory\." "$work/out.txt"; then
  echo "FAIL: status $status"; cat "$work/out.txt" "$work/err.txt"; exit 1
fi
echo "ok"
