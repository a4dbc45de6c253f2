#!/usr/bin/env bash
# Set-up and main job: installs what is needed and builds every preset, then lays
# out a game folder (the stand-in game as Sims.exe, the loader, the mod library, the
# speech host, the stand-in speech library, the cue sounds and the manual), starts
# the game under Wine, closes it after a few seconds and prints what the speech host
# received. Where espeak-ng is installed the spoken lines also go to a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
out="$PWD/build/demo"
mkdir -p "$out"
. scripts/wine-env.sh

bin=build/win64/bin
game="$KR_RUN_DIR/game"
mod="$game/Kestrune"
mkdir -p "$mod"
cp "$bin/standin_game.exe" "$game/Sims.exe"
# The 64-bit test build of the loader that takes the stand-in for the supported build.
cp "$bin/standin_loader/version.dll" "$game/version.dll"
cp "$bin/Kestrune.dll" "$mod/"
[ -f "$bin/Vocadell.exe" ] && cp "$bin/Vocadell.exe" "$mod/"
[ -f "$bin/prism_standin.dll" ] && cp "$bin/prism_standin.dll" "$mod/prism.dll"
[ -d "$bin/sounds" ] && cp -r "$bin/sounds" "$mod/"
[ -d "$bin/docs" ] && cp -r "$bin/docs" "$mod/"

transcript="$KR_RUN_DIR/transcript.txt"
export KR_PRISM_TRANSCRIPT
KR_PRISM_TRANSCRIPT=$(kr_winpath "$transcript")
# Wine loads a version.dll beside a program only when told to prefer it.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;version=n,b"

echo "== starting the stand-in game in $game"
status=0
"$WINELOADER" "$game/Sims.exe" --close-after 5000 </dev/null || status=$?
echo "== the game ended (exit code $status)"

# The speech host follows the game out.
for _ in $(seq 100); do
  grep -q "Vocadell exiting" "$mod/Vocadell.log" 2>/dev/null && break
  [ -f "$mod/Vocadell.exe" ] || break
  sleep 0.1
done

echo
echo "== Kestrune.log (loader and mod library)"
cat "$mod/Kestrune.log"
if [ -f "$mod/Vocadell.log" ]; then
  echo
  echo "== Vocadell.log (speech host)"
  cat "$mod/Vocadell.log"
  echo
  echo "== what the speech host received"
  grep -E " (Spoke|Muted)( \(interrupt\))?: " "$mod/Vocadell.log" | sed -E 's/^[0-9:.]+ (Spoke|Muted)( \(interrupt\))?: //' \
    | tee "$out/spoken.txt"
  if command -v espeak-ng >/dev/null && [ -s "$out/spoken.txt" ]; then
    espeak-ng -w "$out/spoken.wav" -f "$out/spoken.txt" && echo "== spoken lines as audio: $out/spoken.wav"
  fi
else
  echo
  echo "(no speech host in this build: nothing was spoken)"
fi
if [ -s "$transcript" ]; then
  echo
  echo "== the stand-in speech library's transcript"
  cat "$transcript"
fi
