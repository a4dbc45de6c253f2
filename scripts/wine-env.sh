# Sourced by the test and demo scripts: starts a private Wine world for this run
# (an Xvfb display, a fresh WINEPREFIX, a persistent wineserver, a HOME whose ALSA
# device is a null sink) and stops it on exit, also on failure.
# Sets KR_RUN_DIR, the folder of this run's private state.

KR_RUN_DIR=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-run.XXXXXX")
export WINEDEBUG=-all
export WINEPREFIX="$KR_RUN_DIR/prefix"
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver
export WINEARCH=win64
# No Mono or Gecko installers: nothing here needs them and they would open dialogs.
export WINEDLLOVERRIDES="mscoree,mshtml="
export HOME="$KR_RUN_DIR/home"
mkdir -p "$HOME"
# With no sound device at all Wine's XAudio2 crashes; a null ALSA device is enough.
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$HOME/.asoundrc"

# A Linux path as Wine programs see it.
kr_winpath() { local p=${1//\//\\}; echo "Z:$p"; }

kr_xvfb_pid=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$KR_RUN_DIR/xvfb.log" 2>&1 &
    kr_xvfb_pid=$!
    sleep 0.5
    if kill -0 "$kr_xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$n"
      break
    fi
    kr_xvfb_pid=
  fi
done
[ -n "$kr_xvfb_pid" ] || { echo "cannot start Xvfb" >&2; exit 1; }

kr_wine_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "$kr_xvfb_pid" ] && kill "$kr_xvfb_pid" 2>/dev/null || true
  rm -rf "$KR_RUN_DIR"
}
trap kr_wine_stop EXIT

# Every Wine process started below would inherit our stdout; Wine's services and
# its desktop process, started on first use, would then hold a caller's pipe open
# for ever (Wine hands its standard error to every process it starts). Start the
# server, the services and the desktop here, with their output in the run folder.
# The first program in the new prefix sets it up (Wine runs wineboot for it, once;
# running wineboot -i as well set it up twice, with two service managers).
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p </dev/null >"$KR_RUN_DIR/wineserver.log" 2>&1
kr_keeper=build/win64/bin/desktop_keeper.exe
[ -f "$kr_keeper" ] || { echo "wine-env: $kr_keeper is not built (build the win64 preset first)" >&2; exit 1; }
# The desktop stays up for the whole run: see desktop_keeper_win.cpp.
"$WINELOADER" "$kr_keeper" </dev/null >"$KR_RUN_DIR/desktop.log" 2>&1 &
kr_keeper_pid=$!
for _ in $(seq 1800); do
  grep -q '^desktop ready' "$KR_RUN_DIR/desktop.log" 2>/dev/null && break
  kill -0 "$kr_keeper_pid" 2>/dev/null || break
  sleep 0.1
done
grep -q '^desktop ready' "$KR_RUN_DIR/desktop.log" 2>/dev/null ||
  { echo "wine-env: the Wine desktop did not start:" >&2; cat "$KR_RUN_DIR/desktop.log" >&2; exit 1; }
# A crash must end the program at once: Wine's debugger would otherwise start and
# hold the test until its time-out.
"$WINELOADER" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ \
  /d 'C:\windows\system32\cmd.exe /c exit' /f \
  </dev/null >>"$KR_RUN_DIR/wineboot.log" 2>&1 || true
