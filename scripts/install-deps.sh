#!/usr/bin/env bash
# Installs what the build, the tests and the demo need. Idempotent and quick when
# everything is present. Never installs wine32: with it the wine wrapper picks a
# 32-bit loader that cannot run here.
set -euo pipefail

packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
  wine64 xvfb xauth cmake ninja-build googletest libunicorn-dev
  libz-mingw-w64-dev nlohmann-json3-dev sox espeak-ng g++ binutils-mingw-w64-i686
  binutils-mingw-w64-x86-64 libclang-rt-14-dev clang python3 gettext
  unzip 7zip zstd dpkg-dev zlib1g-dev libbz2-dev liblzma-dev libzstd-dev
  libssl-dev openssl
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
