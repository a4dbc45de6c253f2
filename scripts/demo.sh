#!/usr/bin/env bash
# Set-up and main job: installs what is needed and builds every preset, then runs
# a player's first week with the mod over the stand-in game under Wine: a clean
# game folder, the installer's --cli putting the mod in, the game started on its
# fake neighbourhood, keys sent to the game's window from another program as the
# keyboard would (a house chosen, a family made in Create-a-Sim, moving onto its
# empty lot, a room built in the yard in build mode, a door and a chair bought and
# placed by it, the house map, the game's speed and clock, the narrator's levels
# with a visitor), the game
# closed and the mod uninstalled. Prints what was heard step by step, each line
# with the time from its key and the cues played, then the logs. Where espeak-ng is
# installed the spoken lines also go to a WAV file.
#
#   ./scripts/demo.sh            the first week
#   ./scripts/demo.sh --evening  the first evening only, on the lot from the start
#   ./scripts/demo.sh --dialog   the earlier demo: a dialog "Save changes?" read,
#                                Down, Down and Enter pressing its Cancel button
set -euo pipefail
cd "$(dirname "$0")/.."
mode=journey
journey_args=()
case "${1:-}" in
  "") ;;
  --evening) journey_args=(--evening) ;;
  --dialog) mode=dialog ;;
  *) echo "usage: $0 [--evening|--dialog]" >&2; exit 2 ;;
esac
# This machine has no speech library to ship: the installer built for the demo
# carries a partial release unless told otherwise.
export KR_RELEASE_PARTIAL=${KR_RELEASE_PARTIAL:-ON}
./scripts/install-deps.sh
./scripts/build.sh
out="$PWD/build/demo"
mkdir -p "$out"
. scripts/wine-env.sh
bin=build/win64/bin

# Writes the spoken lines to a WAV file when a voice is installed.
speak_aloud() {
  if command -v espeak-ng >/dev/null && [ -s "$out/spoken.txt" ]; then
    espeak-ng -w "$out/spoken.wav" -f "$out/spoken.txt" && echo "== spoken lines as audio: $out/spoken.wav"
  fi
}

journey() {
  local work="$KR_RUN_DIR/journey" status=0
  mkdir -p "$work"
  rm -f "$out/spoken.txt"
  "$WINELOADER" "$bin/standin_journey.exe" "${journey_args[@]}" --work "$(kr_winpath "$work")" \
    --spoken "$(kr_winpath "$out/spoken.txt")" </dev/null || status=$?
  for log in Kestrune Vocadell; do
    [ -f "$work/$log.log" ] || continue
    echo
    if [ "$log" = Kestrune ]; then echo "== Kestrune.log (loader and mod library)"; else echo "== Vocadell.log (speech host)"; fi
    cat "$work/$log.log"
  done
  speak_aloud
  return $status
}

# Waits up to the tenths of a second for the text in the file; false if it never came.
wait_for() {
  for _ in $(seq "$3"); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

dialog() {
  local game="$KR_RUN_DIR/game"
  local mod="$game/Kestrune"
  mkdir -p "$mod"
  cp "$bin/standin_game.exe" "$game/Sims.exe"
  # The 64-bit test build of the loader that takes the stand-in for the supported
  # build; each binary as a release ships it, stripped.
  cp "$bin/standin_loader/stripped/version.dll" "$game/version.dll"
  cp "$bin/stripped/Kestrune.dll" "$mod/"
  [ -f "$bin/stripped/Vocadell.exe" ] && cp "$bin/stripped/Vocadell.exe" "$mod/"
  [ -f "$bin/prism_standin.dll" ] && cp "$bin/prism_standin.dll" "$mod/prism.dll"
  [ -d "$bin/sounds" ] && cp -r "$bin/sounds" "$mod/"
  [ -d "$bin/docs" ] && cp -r "$bin/docs" "$mod/"

  local transcript="$KR_RUN_DIR/transcript.txt"
  export KR_PRISM_TRANSCRIPT
  KR_PRISM_TRANSCRIPT=$(kr_winpath "$transcript")
  # Wine loads a version.dll beside a program only when told to prefer it.
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;version=n,b"

  echo "== starting the stand-in game with its fake dialog \"Save changes?\" in $game"
  local status=0
  # --close-after only ends a game that the steps below failed to close.
  "$WINELOADER" "$game/Sims.exe" --fake-game dialog --close-after 60000 </dev/null &
  local game_pid=$!
  # The keys go once the mod has read the dialog and put the focus on its first button.
  if wait_for "$mod/Vocadell.log" "Spoke: Yes, button" 300; then
    echo "== sending Down, Down and Enter to the game's window"
    "$WINELOADER" "$bin/standin_keys.exe" Down Down Enter </dev/null || echo "(the keys could not be sent)"
    wait_for "$mod/Vocadell.log" "Spoke: You pressed" 50 || echo "(the press was not spoken)"
  else
    echo "(the mod did not read the dialog: no keys sent)"
  fi
  "$WINELOADER" "$bin/standin_keys.exe" --close </dev/null || true
  wait "$game_pid" || status=$?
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
    speak_aloud
  else
    echo
    echo "(no speech host in this build: nothing was spoken)"
  fi
  echo
  echo "== what the game saw of the keys (its dialog's button handler)"
  grep -E "^[0-9:.]+ pressed " "$game/standin_record.txt" | sed -E 's/^[0-9:.]+ //' || echo "(no press)"
  if [ -s "$transcript" ]; then
    echo
    echo "== the stand-in speech library's transcript"
    cat "$transcript"
  fi
}

"$mode"
