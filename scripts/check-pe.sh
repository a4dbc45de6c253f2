#!/usr/bin/env bash
# check-pe.sh [--max-image-mb <n>] <file> [exports...]
# Checks a Windows file as a release ships it: it imports only from system
# libraries (no mingw runtime DLL beside it) and, when exports are given, exports
# exactly those. An export is a name, or name@ordinal, or name@ordinal=MODULE.function
# for an export that the system's loader forwards to another library. The file must
# not be marked as having no exception handlers: the 32-bit exception guards register
# handlers of their own, which the system refuses in such a file (the game would then
# crash). It holds no debug section: each is mapped into the game's address space
# (SizeOfImage counts it), which the game's own data already presses against; with
# --max-image-mb, that mapped size is at most <n> MB. It keeps its .gnu_debuglink
# section: without it no crash address in it can be resolved with the kept debug
# file. Prints the file's size and mapped size.
set -euo pipefail
max_image_mb=
if [ "${1:-}" = --max-image-mb ]; then
  max_image_mb=$2
  shift 2
fi
file=$1; shift
dump=$(objdump -p "$file")

status=0
image=$((16#$(awk '$1 == "SizeOfImage" {print $2}' <<<"$dump")))
echo "$file: $(stat -c %s "$file") bytes, maps $image bytes ($(awk -v b="$image" 'BEGIN {printf "%.1f", b / 1048576}') MB)"
sections=$(objdump -h "$file" | awk '$1 ~ /^[0-9]+$/ {print $2}')
debug=$(grep -E '^\.z?debug' <<<"$sections" || true)
if [ -n "$debug" ]; then
  echo "$file holds debug sections:" $debug
  status=1
fi
if ! grep -qx '\.gnu_debuglink' <<<"$sections"; then
  echo "$file has no .gnu_debuglink section: its crash addresses could not be resolved"
  status=1
fi
if [ -n "$max_image_mb" ] && ((image > max_image_mb * 1048576)); then
  echo "$file maps more than $max_image_mb MB"
  status=1
fi
if grep -q 'NO_SEH' <<<"$dump"; then
  echo "$file is marked NO_SEH: its exception handlers would be refused"
  status=1
fi
allowed='^(kernel32|user32|advapi32|gdi32|shell32|ole32|oleaut32|bcrypt|ntdll|msvcrt|ws2_32|shlwapi|version|comctl32|comdlg32|winhttp|uxtheme|imm32|winmm|rpcrt4|uuid|oleacc|winspool\.drv|xaudio2_9|api-ms-win-[a-z0-9-]+)(\.dll)?$'
while read -r dll; do
  if ! grep -qiE "$allowed" <<<"$dll"; then
    echo "$file imports from a non-system library: $dll"
    status=1
  fi
done < <(awk '/DLL Name:/ {print $3}' <<<"$dump")

if (($#)); then
  if [[ "$*" == *@* ]]; then
    # Address table lines: "\t[  13] +base[  14] 4d1eb Forwarder RVA -- KERNEL32.VerLanguageNameA";
    # name table lines: "\t[  13] VerLanguageNameA", the number being ordinal - base.
    actual=$(awk '
      /Ordinal Base/ {base = $NF}
      /^\t\[ *[0-9]+\] \+base\[/ && /Forwarder RVA/ {i = $2; gsub(/[^0-9]/, "", i); fwd[i] = $NF}
      /\[Ordinal\/Name Pointer\] Table/ {t = 1; next}
      t && /^\t\[/ {i = $0; sub(/^\t\[ */, "", i); sub(/\].*/, "", i)
                     line = $NF "@" (i + base); if (i in fwd) line = line "=" fwd[i]; print line; next}
      t {t = 0}' <<<"$dump" | sort)
  else
    # Lines of the export name table look like "\t[   0] KR_Busy".
    actual=$(awk '/\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^\t\[/ {print $NF} t && !/^\t\[/ {t=0}' <<<"$dump" | sort)
  fi
  expected=$(printf '%s\n' "$@" | sort)
  if [ "$actual" != "$expected" ]; then
    echo "$file exports differ"
    echo "expected:"; echo "$expected"
    echo "actual:"; echo "$actual"
    status=1
  fi
fi
((status == 0)) && echo "$file: imports, exports and sections as expected"
exit $status
