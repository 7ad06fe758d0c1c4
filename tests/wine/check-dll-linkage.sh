#!/usr/bin/env bash
# Checks the shipped DLL's linkage: it imports only Windows system DLLs and ScriptHookV.dll (no
# MinGW runtime DLL such as libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll, which the
# game folder does not have), and it exports nothing.
# usage: check-dll-linkage.sh OBJDUMP DLL
set -euo pipefail
objdump=$1 dll=$2

headers=$("$objdump" -p "$dll")
status=0

mapfile -t imports < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
if [ "${#imports[@]}" -eq 0 ]; then
  echo "FAIL: no import found in $dll"
  status=1
fi
for name in "${imports[@]}"; do
  case "${name,,}" in
    kernel32.dll | user32.dll | shell32.dll | ole32.dll | version.dll | advapi32.dll | msvcrt.dll | \
      ucrtbase.dll | api-ms-win-*.dll | scripthookv.dll) echo "import: $name" ;;
    *) echo "FAIL: $dll imports $name, which is not a Windows system DLL nor ScriptHookV.dll"; status=1 ;;
  esac
done

# "Export Address Table  0000000c" under "Number in:"; no export directory at all is fine too.
count=$(awk '/^Number in:/ {inside = 1; next} inside && /Export Address Table/ {print $NF; exit}' <<<"$headers")
if [ -n "$count" ] && [ $((16#$count)) -ne 0 ]; then
  echo "FAIL: $dll exports $((16#$count)) symbol(s):"
  sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers"
  status=1
fi
[ "$status" -eq 0 ] && echo "ok: $dll imports only system DLLs and ScriptHookV.dll and exports nothing"
exit "$status"
