#!/usr/bin/env bash
# Builds the installer's libraries that Debian has no mingw package for (bzip2,
# xz-utils' liblzma, zstd, and wxMSW for the window) as static x86_64 mingw
# libraries, from Debian's own source packages, into a cache outside the
# checkout. Prints "wx-prefix <folder>" for wxMSW, then the decompression
# libraries' install prefix (include/, lib/) on its last line.
#
# Sources come through a private apt list and state (deb-src of the machine's own
# mirror), so the machine's apt configuration stays untouched. The cache folder is
# keyed by the source versions and this script's hash, built in a temporary folder
# and renamed into place, so an interrupted build never leaves a half cache.
set -euo pipefail

cache_root=${KR_DEPS_CACHE:-$HOME/.cache/kestrune-deps}
host=x86_64-w64-mingw32
packages=(bzip2 xz-utils libzstd)
# As many jobs as the cores this process may use (nproc follows taskset).
jobs=${KR_DEPS_JOBS:-$(nproc)}

mkdir -p "$cache_root"
# One build at a time per machine: a second run waits, then finds the cache.
exec 9>"$cache_root/.lock"
flock 9
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc"

# The deb lines of the machine's sources, as deb-src.
sources=$apt_dir/etc/sources.list
{
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && grep -E '^deb ' "$f" | sed 's/^deb /deb-src /'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822: one stanza per blank-line block; keep those with Types: deb.
    awk 'BEGIN{RS=""; FS="\n"}
         /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
           uri=""; suites=""; comps=""; key=""
           for (i=1;i<=NF;i++) {
             if ($i ~ /^URIs:/) { uri=$i; sub(/^URIs:[ \t]*/,"",uri) }
             if ($i ~ /^Suites:/) { suites=$i; sub(/^Suites:[ \t]*/,"",suites) }
             if ($i ~ /^Components:/) { comps=$i; sub(/^Components:[ \t]*/,"",comps) }
             if ($i ~ /^Signed-By:/) { key=$i; sub(/^Signed-By:[ \t]*/,"",key) }
           }
           n=split(suites, s, /[ \t]+/)
           for (j=1;j<=n;j++) if (s[j]!="") {
             opt = key!="" ? "[signed-by=" key "] " : ""
             print "deb-src " opt uri " " s[j] " " comps
           }
         }' "$f"
  done
} | sort -u >"$sources.new"
mv "$sources.new" "$sources"
[ -s "$sources" ] || { echo "build-win-deps: no deb lines in the machine's apt sources" >&2; exit 1; }

apt_opts=(
  -o "Dir::Etc::SourceList=$sources" -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=/var/lib/dpkg/status" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)"
)

# Every version of a source package the lists know, newest first.
source_versions() {
  { apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null || true; } | awk '/^Version:/{print $2}' |
    sort -u | while read -r v; do
      printf '%s\n' "$v"
    done | {
      mapfile -t vs
      # insertion sort by Debian's own version order, newest first
      out=()
      for v in "${vs[@]}"; do
        placed=0; next=()
        for o in "${out[@]}"; do
          if ((!placed)) && dpkg --compare-versions "$v" gt "$o"; then next+=("$v"); placed=1; fi
          next+=("$o")
        done
        ((placed)) || next+=("$v")
        out=("${next[@]}")
      done
      printf '%s\n' "${out[@]}"
    }
}

# Downloads a source package once into the apt folder (a mirror may lack the
# newest version's files, e.g. a security update: then the next one is taken).
# Prints the version it has.
fetch_source() {
  local p=$1 v
  local versions
  versions=$(source_versions "$p")
  if [ -z "$versions" ]; then
    apt-get "${apt_opts[@]}" -qq update >&2
    versions=$(source_versions "$p")
  fi
  for v in $versions; do
    local dir=$apt_dir/src/$p=$v
    if [ -f "$dir/.complete" ]; then echo "$v"; return 0; fi
    # A version the mirror lacked is tried again a day later, not on every build.
    if [ -n "$(find "$dir/.unavailable" -mtime -1 2>/dev/null)" ]; then continue; fi
    rm -rf "$dir"; mkdir -p "$dir"
    if (cd "$dir" && apt-get "${apt_opts[@]}" -qq --download-only source "$p=$v" >&2 2>/dev/null); then
      touch "$dir/.complete"; echo "$v"; return 0
    fi
    rm -rf "$dir"; mkdir -p "$dir"; touch "$dir/.unavailable"
    echo "build-win-deps: $p $v not available from the mirror, trying an older version" >&2
  done
  echo "build-win-deps: no source package $p could be fetched" >&2
  return 1
}

versions=""
declare -A fetched
for p in "${packages[@]}"; do
  v=$(fetch_source "$p")
  fetched[$p]=$v
  versions+="$p=$v;"
done
script_hash=$(sha256sum "$0" | cut -c1-16)
key=$(printf '%s%s' "$versions" "$script_hash" | sha256sum | cut -c1-16)
prefix=$cache_root/$host-$key

# wxMSW for the installer's window: Debian's wxwidgets3.2 source, static, in a
# cache folder of its own (keyed by its version and this function's text, so a
# change to the other libraries never rebuilds it). Prints "wx-prefix <folder>".
build_wx() (
  set -euo pipefail
  local v key wx_prefix work
  v=$(fetch_source wxwidgets3.2)
  key=$(printf '%s%s' "$v" "$(declare -f build_wx)" | sha256sum | cut -c1-16)
  wx_prefix=$cache_root/$host-wx-$key
  if [ -f "$wx_prefix/.complete" ]; then
    echo "build-win-deps: wxMSW $v cached ($wx_prefix)" >&2
    echo "wx-prefix $wx_prefix"
    return 0
  fi
  work=$(mktemp -d "$cache_root/.build-wx-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  echo "build-win-deps: building wxMSW $v (several minutes)" >&2
  (cd "$work" && dpkg-source -q -x "$(ls "$apt_dir/src/wxwidgets3.2=$v"/*.dsc)" src >&2)
  # Only what the installer's window uses: every wxUSE_ option of wx's own list
  # is switched off but these, the base services wx itself needs and the window's
  # controls and dialogs (frame, panel, sizers, static text, text fields, buttons,
  # message, file, folder and choice dialogs with the controls they are made of),
  # the accessibility interfaces for screen readers and the key simulator of the
  # window's tests. Left out, among the rest: html, xrc, aui, ribbon, propgrid,
  # richtext, stc, webview, media, OpenGL, sockets and the other net classes, XML,
  # SVG, web requests, zlib and every image format. wx's CMake build (not its
  # configure script, whose hundreds of checks took most of a first build on two
  # cores), without precompiled headers: most of wx's sources belong to parts
  # switched off here and compile to nothing in a fraction of a second, where each
  # would load the precompiled header (about 6 s of a core). The -posix compilers
  # match the libstdc++ the rest of the build links.
  local keep=" UNICODE THREADS EXCEPTIONS LOG LONGLONG DATETIME FILE FFILE TEXTFILE TEXTBUFFER STREAMS
    STOPWATCH TIMER SYSTEM_OPTIONS DYNLIB_CLASS DYNAMIC_LOADER REGKEY INTL FONTMAP PRINTF_POS_PARAMS VARIANT
    OLE ACTIVEX DATAOBJ CLIPBOARD CONTROLS BUTTON STATTEXT STATLINE TEXTCTRL LISTBOX CHECKBOX RADIOBTN CHOICE
    TREECTRL IMAGLIST MENUS MENUBAR ACCEL CARET MOUSEWHEEL VALIDATORS DISPLAY IMAGE WXDIB UXTHEME DC_CACHEING
    COMMON_DIALOGS MSGDLG FILEDLG DIRDLG CHOICEDLG LOGGUI LOGWINDOW ACCESSIBILITY UIACTIONSIMULATOR "
  local options=() o
  for o in $(grep -o 'wx_option(wxUSE_[A-Z0-9_]*' "$work/src/build/cmake/options.cmake" | cut -c11- | sort -u); do
    [ "$o" = wxUSE_DPI_AWARE_MANIFEST ] && continue
    if [[ $keep == *[[:space:]]${o#wxUSE_}[[:space:]]* ]]; then options+=("-D$o=ON"); else options+=("-D$o=OFF"); fi
  done
  for o in ZLIB REGEX EXPAT LIBPNG LIBJPEG LIBTIFF NANOSVG; do options+=("-DwxUSE_$o=OFF"); done
  (
    nice cmake -G Ninja -S "$work/src" -B "$work/build" --log-level=WARNING -Wno-dev \
      -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64 \
      -DCMAKE_C_COMPILER=$host-gcc-posix -DCMAKE_CXX_COMPILER=$host-g++-posix -DCMAKE_RC_COMPILER=$host-windres \
      -DCMAKE_FIND_ROOT_PATH=/usr/$host -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
      -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DCMAKE_INSTALL_PREFIX="$wx_prefix" -DwxBUILD_SHARED=OFF -DwxBUILD_PRECOMP=OFF "${options[@]}"
    nice cmake --build "$work/build" -j "$jobs" >/dev/null
    # The package files find the libraries relative to themselves: installed
    # through DESTDIR, the folder is renamed into place.
    DESTDIR="$work/dest" cmake --install "$work/build" >/dev/null
  ) >&2
  touch "$work/dest$wx_prefix/.complete"
  rm -rf "$wx_prefix"
  mv "$work/dest$wx_prefix" "$wx_prefix"
  echo "build-win-deps: wxMSW $v built ($wx_prefix)" >&2
  echo "wx-prefix $wx_prefix"
)

# The compression libraries, into $prefix unless it is complete. They go first:
# their configure script runs on one core, beside the presets' builds, rather than
# alone after wxMSW with the other cores idle.
build_libs() (
  set -euo pipefail
  if [ -f "$prefix/.complete" ]; then
    return 0
  fi

  work=$(mktemp -d "$cache_root/.build-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  stage=$work/prefix
  mkdir -p "$stage/include" "$stage/lib" "$work/src"
  echo "build-win-deps: building $versions into $prefix" >&2

  for p in "${packages[@]}"; do
    dsc=$(ls "$apt_dir/src/$p=${fetched[$p]}"/*.dsc)
    (cd "$work/src" && dpkg-source -q -x "$dsc" >"$work/unpack-$p.log" 2>&1) || { cat "$work/unpack-$p.log" >&2; exit 1; }
  done
  srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n1; }

  # bzip2: the library's seven sources.
  bz=$(srcdir bzip2)
  (
    cd "$bz"
    objs=()
    for f in blocksort huffman crctable randtable compress decompress bzlib; do
      $host-gcc -O2 -D_FILE_OFFSET_BITS=64 -c "$f.c" -o "$work/bz_$f.o"
      objs+=("$work/bz_$f.o")
    done
    $host-ar rcs "$stage/lib/libbz2.a" "${objs[@]}"
    cp bzlib.h "$stage/include/"
  ) >"$work/bzip2.log" 2>&1 || { tail -30 "$work/bzip2.log" >&2; exit 1; }

  # liblzma: the library alone, no tools, no threads, no encoders (the installer only
  # decodes, on one thread).
  xz=$(srcdir xz-utils)
  (
    mkdir -p "$work/xz-build" && cd "$work/xz-build"
    "$xz/configure" --host=$host --prefix="$stage" --disable-shared --enable-static \
      --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-lzma-links \
      --disable-scripts --disable-doc --disable-nls --enable-threads=no \
      --disable-encoders --disable-match-finders --disable-dependency-tracking -q
    make -j"$jobs" -C src/liblzma >/dev/null
    make -C src/liblzma install >/dev/null
  ) >"$work/xz.log" 2>&1 || { tail -30 "$work/xz.log" >&2; exit 1; }

  # libzstd: the static library from its own Makefile, its decoder alone.
  zs=$(srcdir libzstd)
  (
    cd "$zs/lib"
    make -j"$jobs" libzstd.a CC=$host-gcc AR=$host-ar ZSTD_LEGACY_SUPPORT=0 \
      ZSTD_NO_ASM=1 HAVE_THREAD=0 ZSTD_LIB_COMPRESSION=0 ZSTD_LIB_DICTBUILDER=0 ZSTD_LIB_DEPRECATED=0 >/dev/null
    cp libzstd.a "$stage/lib/"
    cp zstd.h zstd_errors.h zdict.h "$stage/include/"
  ) >"$work/zstd.log" 2>&1 || { tail -30 "$work/zstd.log" >&2; exit 1; }

  touch "$stage/.complete"
  rm -rf "$prefix"
  mv "$stage" "$prefix"
)

build_libs
build_wx
echo "$prefix"
