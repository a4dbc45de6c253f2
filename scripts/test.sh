#!/usr/bin/env bash
# The whole test suite: installs what is missing, builds every preset and runs
# ctest for each; the Windows-side tests run under a private Wine started here.
# Developers may name presets and pass ctest arguments: test.sh win64 -R mod_assembly_wintests
set -euo pipefail
cd "$(dirname "$0")/.."
presets=()
while (($#)) && [[ $1 =~ ^(linux|win32|win64)$ ]]; do presets+=("$1"); shift; done
((${#presets[@]})) || presets=(linux win32 win64)
# This machine has no speech library to ship: the installer the tests run
# carries a partial release unless told otherwise.
export KR_RELEASE_PARTIAL=${KR_RELEASE_PARTIAL:-ON}
./scripts/install-deps.sh
./scripts/build.sh "${presets[@]}"
whole_run=0
if [[ " ${presets[*]} " == *" linux "* ]] && (($# == 0)); then whole_run=1; fi
# The fuzz targets are built while the tests run: the Windows-side tests spend
# most of their time waiting for Wine, which leaves the cores half idle. At a
# lower priority, so that the tests' own programs never wait for the compiler.
if ((whole_run)); then
  fuzz_build_log=$(mktemp)
  nice -n 15 ./scripts/fuzz.sh --build >"$fuzz_build_log" 2>&1 &
  fuzz_build_pid=$!
fi
jobs=$(nproc)
status=0
for p in "${presets[@]}"; do
  if [ "$p" = win64 ]; then
    . scripts/wine-env.sh
  fi
  ctest --preset "$p" -j "$jobs" "$@" || status=1
done
# With the native tests, and only for a whole run, the fuzz targets for a bounded time.
if ((whole_run)); then
  if wait "$fuzz_build_pid"; then
    ./scripts/fuzz.sh || status=1
  else
    cat "$fuzz_build_log" >&2
    echo "test: building the fuzz targets failed" >&2
    status=1
  fi
  rm -f "$fuzz_build_log"
fi
exit $status
