#!/usr/bin/env bash
# check-pe.sh <file> [export names...]
# Checks a built Windows file: it imports only from system libraries (no mingw
# runtime DLL beside it) and, when names are given, exports exactly those by name.
set -euo pipefail
file=$1; shift
dump=$(objdump -p "$file")

status=0
allowed='^(kernel32|user32|advapi32|gdi32|shell32|ole32|oleaut32|bcrypt|ntdll|msvcrt|ws2_32|shlwapi|version|comctl32|comdlg32|winhttp|uxtheme|imm32|winmm|rpcrt4|uuid|oleacc|winspool\.drv|xaudio2_9|api-ms-win-[a-z0-9-]+)(\.dll)?$'
while read -r dll; do
  if ! grep -qiE "$allowed" <<<"$dll"; then
    echo "$file imports from a non-system library: $dll"
    status=1
  fi
done < <(awk '/DLL Name:/ {print $3}' <<<"$dump")

if (($#)); then
  # Lines of the export name table look like "\t[   0] +base[   1] KR_Busy".
  actual=$(awk '/\[Ordinal\/Name Pointer\] Table/ {t=1; next} t && /^\t\[/ {print $NF} t && !/^\t\[/ {t=0}' <<<"$dump" | sort)
  expected=$(printf '%s\n' "$@" | sort)
  if [ "$actual" != "$expected" ]; then
    echo "$file exports differ"
    echo "expected:"; echo "$expected"
    echo "actual:"; echo "$actual"
    status=1
  fi
fi
((status == 0)) && echo "$file: imports and exports as expected"
exit $status
