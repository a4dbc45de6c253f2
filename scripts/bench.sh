#!/usr/bin/env bash
# Builds and runs every benchmark (native, then the Windows ones under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
# This machine has no speech library to ship: the installer built on the way
# carries a partial release unless told otherwise.
export KR_RELEASE_PARTIAL=${KR_RELEASE_PARTIAL:-ON}
./scripts/install-deps.sh
./scripts/build.sh linux win64
cmake --build --preset linux --target zip_install_bench
for b in build/linux/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
. scripts/wine-env.sh
for b in build/win64/bin/*_bench_win.exe; do
  [ -e "$b" ] || continue
  echo "== $(basename "$b" .exe)"
  "$WINELOADER" "$b"
done
