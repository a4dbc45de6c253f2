#!/usr/bin/env bash
# Runs the end-to-end probe of Vocadell with a sound device that records what
# Wine plays: a private HOME whose ALSA default device writes raw frames to a file.
set -euo pipefail
probe=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/kr-e2e.XXXXXX")
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/home"
cat > "$dir/home/.asoundrc" <<ASOUND
pcm.!default { type file; slave.pcm "null"; file "$dir/out.raw"; format "raw" }
ctl.!default { type hw card 0 }
ASOUND
HOME="$dir/home" "${WINELOADER:-/usr/lib/wine/wine64}" "$probe" "Z:${dir//\//\\}\\out.raw"
