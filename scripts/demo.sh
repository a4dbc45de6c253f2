#!/usr/bin/env bash
# Set-up and main job: installs what is needed, builds every preset, then loads the
# 64-bit test build of the mod library in a host under Wine and prints its log.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
. scripts/wine-env.sh
mod="$KR_RUN_DIR/game/Kestrune"
mkdir -p "$mod"
cp build/win64/bin/Kestrune.dll "$mod/"
"$WINELOADER" build/win64/bin/corehost.exe "$(kr_winpath "$mod/Kestrune.dll")" "$(kr_winpath "$mod")"
