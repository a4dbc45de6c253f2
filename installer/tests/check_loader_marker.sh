#!/usr/bin/env bash
# check_loader_marker.sh <version.dll> <marker>: the built loader holds the marker
# by which the installer's uninstall tells it from another product's version.dll.
set -euo pipefail
if ! grep -qaF -- "$2" "$1"; then
  echo "$1 does not hold the loader marker \"$2\"" >&2
  exit 1
fi
