#!/usr/bin/env bash
# check_forward_stubs.sh <32-bit version.dll>
# The 32-bit forwarding stubs run nowhere on this machine, so their machine code is
# checked: each exported version function is a stub that jumps through its own
# slot of the forward table, and otherwise asks VersionTarget for its slot with
# the caller's stack as it found it.
set -euo pipefail
dll=$1
slots=(GetFileVersionInfoA GetFileVersionInfoByHandle GetFileVersionInfoExA GetFileVersionInfoExW
       GetFileVersionInfoSizeA GetFileVersionInfoSizeExA GetFileVersionInfoSizeExW GetFileVersionInfoSizeW
       GetFileVersionInfoW VerFindFileA VerFindFileW VerInstallFileA VerInstallFileW VerQueryValueA VerQueryValueW)

symbols=$(nm "$dll")
address() { awk -v s="$1" '$3 == s {print $1}' <<<"$symbols"; }
table=$(address _g_version_forward)
target=$(address _VersionTarget)
[ -n "$table" ] && [ -n "$target" ] || { echo "$dll: no forward table or VersionTarget symbol"; exit 1; }

dump=$(objdump -p "$dll")
base=$(awk '/^ImageBase/ {print $2}' <<<"$dump")
# Export address table lines: "\t[   0] +base[   1] 2520 Export RVA"; name table: "\t[   0] Name".
exports=$(awk '
  /^\t\[ *[0-9]+\] \+base\[/ && /Export RVA/ {i = $2; gsub(/[^0-9]/, "", i); rva[i] = $(NF - 2)}
  /\[Ordinal\/Name Pointer\] Table/ {t = 1; next}
  t && /^\t\[/ {i = $0; sub(/^\t\[ */, "", i); sub(/\].*/, "", i); if (i in rva) print $NF, rva[i]; next}
  t {t = 0}' <<<"$dump")

disassembly=$(objdump -d --no-show-raw-insn "$dll")
status=0
for slot in "${!slots[@]}"; do
  name=${slots[$slot]}
  stub=$(address "_Forward_$name")
  rva=$(awk -v n="$name" '$1 == n {print $2}' <<<"$exports")
  if [ -z "$stub" ] || [ -z "$rva" ] || ((0x$base + 0x$rva != 0x$stub)); then
    echo "$name: export does not point at its stub"
    status=1
    continue
  fi
  code=$(awk -v s="$stub" '$1 == s {t = 1; next} t && NF == 0 {exit} t {sub(/^[ \t]*[0-9a-f]+:[ \t]*/, ""); print}' \
         <<<"$disassembly" | head -8 | sed -E 's/ +/ /g; s/ <[^>]*>//')
  expected=$(printf '%s\n' \
    "mov 0x$(printf '%x' $((0x$table + 4 * slot))),%eax" "test %eax,%eax" \
    "je $(printf '%x' $((0x$stub + 11)))" "jmp *%eax" "push \$0x$(printf '%x' "$slot")" \
    "call $target" "add \$0x4,%esp" "jmp *%eax")
  if [ "$code" != "$expected" ]; then
    echo "$name: stub differs"
    echo "expected:"; echo "$expected"
    echo "actual:"; echo "$code"
    status=1
  fi
done
((status == 0)) && echo "$dll: ${#slots[@]} forwarding stubs as expected"
exit $status
