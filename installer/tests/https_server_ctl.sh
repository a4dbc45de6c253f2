#!/usr/bin/env bash
# start <dir> <zip> | stop <dir>: the loopback HTTPS server as a ctest fixture.
set -euo pipefail
cmd=$1 dir=$2
case $cmd in
  start)
    rm -rf "$dir"; mkdir -p "$dir"
    setsid python3 "$(dirname "$0")/https_server.py" --dir "$dir" --zip "$3" --lifetime 600 \
      >"$dir/server.log" 2>&1 </dev/null &
    echo $! >"$dir/pid"
    for _ in $(seq 100); do
      [ -f "$dir/ports.json" ] && exit 0
      kill -0 "$(cat "$dir/pid")" 2>/dev/null || { cat "$dir/server.log" >&2; exit 1; }
      sleep 0.1
    done
    echo "https_server: no ports after 10 s" >&2; exit 1 ;;
  stop)
    [ -f "$dir/pid" ] && kill "$(cat "$dir/pid")" 2>/dev/null || true ;;
esac
