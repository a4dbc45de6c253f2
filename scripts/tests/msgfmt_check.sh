#!/usr/bin/env bash
# gettext's format check over each translation file; prints one line per file.
set -u
status=0
for po in "$@"; do
  if out=$(msgfmt --check-format -o /dev/null "$po" 2>&1) && [ -z "$out" ]; then
    echo "msgfmt: $(basename "$po") clean"
  else
    echo "msgfmt: $(basename "$po"): $out"
    status=1
  fi
done
exit $status
