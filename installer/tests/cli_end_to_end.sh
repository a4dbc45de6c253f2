#!/usr/bin/env bash
# KestruneInstallerOffline.exe --cli under Wine, answers from a file and output to
# a file: a window program gets the redirected handles (its AttachConsole fails
# harmlessly), installs the embedded release into a fresh game folder, and option
# 3 removes it again. Also: two packings of the release are identical.
# Arguments: the installer, the packed release, then pack-release.py's arguments.
set -euo pipefail
exe=$1 release=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wine=${WINELOADER:-/usr/lib/wine/wine64}
fail() { echo "FAIL: $*"; echo "--- output"; cat "$work/out.txt" 2>/dev/null || true; exit 1; }

game=$work/Game
mkdir -p "$game/GameData"
printf 'MZ the game' >"$game/Sims.exe"
printf 'IFF' >"$game/GameData/UIText.iff"
winpath="Z:${game//\//\\}"

# Install: the typed path keeps its case, option 1, exit.
printf '%s\r\n1\r\n4\r\n' "$winpath" >"$work/in.txt"
"$wine" "$exe" --cli <"$work/in.txt" >"$work/out.txt" 2>"$work/err.txt" || fail "status $?"
count=$(unzip -Z1 "$release" | wc -l)
grep -qx "Installed $count files\." "$work/out.txt" || fail "no 'Installed $count files.'"
grep -qx "Successfully installed version v1.1.0\." "$work/out.txt" || fail "no success heading"
grep -q "^Press B to browse for the game directory, or type the path: $" "$work/out.txt" || fail "no folder prompt"
[ "$(cat "$game/Kestrune/accessibility_installed_version.txt")" = "v1.1.0" ] || fail "version file"
mkdir "$work/unzipped"
unzip -q "$release" -d "$work/unzipped"
while IFS= read -r name; do
  cmp -s "$work/unzipped/$name" "$game/$name" || fail "$name differs from the release"
done < <(unzip -Z1 "$release")

# Status line and uninstall.
printf '%s\n3\ny\n4\n' "$winpath" >"$work/in.txt"
"$wine" "$exe" --cli <"$work/in.txt" >"$work/out.txt" 2>"$work/err.txt" || fail "status $?"
grep -qx "Mod is installed (version: v1.1.0)\." "$work/out.txt" || fail "status line"
grep -q "(y/N): Removed: version.dll, Kestrune/$" "$work/out.txt" || fail "removed line"
grep -qx "Uninstall complete\." "$work/out.txt" || fail "uninstall complete"
[ ! -e "$game/version.dll" ] && [ ! -e "$game/Kestrune" ] || fail "files left after uninstall"
[ "$(ls "$game")" = "$(printf 'GameData\nSims.exe')" ] || fail "game folder changed: $(ls "$game")"

# End of input at the first prompt: an empty line after the prompt, status 0.
"$wine" "$exe" --cli </dev/null >"$work/out.txt" 2>"$work/err.txt" || fail "status $? at end of input"
tail -c 1 "$work/out.txt" | od -c | grep -q '\\n' || fail "no line break at end of input"

# Two packings of the same files are identical, and equal the embedded one.
python3 "$@" "$work/a.zip" 2>/dev/null
python3 "$@" "$work/b.zip" 2>/dev/null
cmp -s "$work/a.zip" "$work/b.zip" || fail "two packings differ"
cmp -s "$work/a.zip" "$release" || fail "a packing differs from the embedded release"
echo "ok"
