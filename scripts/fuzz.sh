#!/usr/bin/env bash
# Builds the libFuzzer targets in fuzz/ with clang and runs each for a bounded
# time on a copy of its seed corpus (the repository's corpus is never changed).
# KR_FUZZ_SECONDS sets the time per target (default 30). fuzz.sh <name> runs one;
# fuzz.sh --build only builds them.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KR_FUZZ_SECONDS:-30}
build=build/fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja >/dev/null
fi
cmake --build "$build"
[ "${1:-}" = --build ] && exit 0
targets=("$@")
if ((${#targets[@]} == 0)); then
  for t in fuzz/*_fuzz.cpp; do targets+=("$(basename "$t" _fuzz.cpp)"); done
fi
run_target() {
  local name=$1 work
  work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-fuzz.XXXXXX")
  mkdir -p "$work/corpus" "$work/artifacts"
  if ! "$build/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/artifacts/" -print_final_stats=0 \
      "$work/corpus" "fuzz/corpus/$name" >"$work/log" 2>&1; then
    tail -40 "$work/log" >&2
    echo "fuzz target $name failed; the input that broke it: $(ls "$work"/artifacts/* 2>/dev/null)" >&2
    return 1
  fi
  echo "fuzzed $name for ${seconds}s: $(grep -E '^#[0-9]+.*DONE|Done [0-9]+ runs' "$work/log" | tail -1)"
  rm -rf "$work"
}

# Each target is single-threaded: run as many side by side as there are cores.
parallel=$(nproc)
status=0
running=0
for name in "${targets[@]}"; do
  if ((running >= parallel)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
