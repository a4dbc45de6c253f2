#!/usr/bin/env bash
# Configures and builds every preset (or the ones named).
set -euo pipefail
cd "$(dirname "$0")/.."
presets=("$@")
((${#presets[@]})) || presets=(linux win32 win64)
# The installer built by win64 carries win32's libraries: win32 goes first.
if [[ " ${presets[*]} " == *" win64 "* ]]; then
  ordered=()
  for p in "${presets[@]}"; do [ "$p" = win64 ] || [ "$p" = win32 ] || ordered+=("$p"); done
  presets=("${ordered[@]}" win32 win64)
  # The installer's libraries for mingw, wxMSW among them (cached after the first
  # run). A first build is long and much of it (configure scripts) runs on one
  # core: it starts now, beside the other presets' builds, and win64 waits for it.
  deps_out=$(mktemp)
  trap 'rm -f "$deps_out"' EXIT
  ./scripts/build-win-deps.sh >"$deps_out" &
  deps_pid=$!
fi
for p in "${presets[@]}"; do
  args=()
  if [ "$p" = win64 ]; then
    wait "$deps_pid" || { echo "build: scripts/build-win-deps.sh failed" >&2; exit 1; }
    deps=$(tail -n1 "$deps_out")
    wx=$(sed -n 's/^wx-prefix //p' "$deps_out")
    # The embedded release is complete unless a test run asks for a partial one
    # (KR_RELEASE_PARTIAL=ON: this machine has no speech library to ship).
    partial=${KR_RELEASE_PARTIAL:-OFF}
    args=(-DKR_WIN_DEPS_PREFIX:PATH="$deps" -DKR_WX_PREFIX:PATH="$wx" -DKR_RELEASE_PARTIAL:BOOL="$partial")
    if [ -f build/win64/CMakeCache.txt ] && { ! grep -qE "^KR_WIN_DEPS_PREFIX:[A-Z]+=$deps\$" build/win64/CMakeCache.txt ||
                                              ! grep -qE "^KR_WX_PREFIX:[A-Z]+=$wx\$" build/win64/CMakeCache.txt ||
                                              ! grep -qxE "KR_RELEASE_PARTIAL:BOOL=$partial" build/win64/CMakeCache.txt; }; then
      cmake --preset "$p" "${args[@]}" >/dev/null
    fi
  fi
  [ -f "build/$p/build.ninja" ] || cmake --preset "$p" "${args[@]}" >/dev/null
  cmake --build --preset "$p"
done
