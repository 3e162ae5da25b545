#!/bin/sh
# check-executable.sh EXE — Veltrane.exe is a complete 64-bit GUI program: linked statically against
# the C++ runtime (only system DLLs imported), with a resource section holding the version block and
# the manifest.
set -eu
exe=$1
dump=$(x86_64-w64-mingw32-objdump -p "$exe")
fail=0
expect() { printf '%s\n' "$2" | grep -q -- "$3" || { echo "FAIL: $1"; fail=1; }; }
expect "PE32+ for x86-64" "$dump" "file format pei-x86-64"
expect "GUI subsystem" "$dump" "^Subsystem[[:space:]]*00000002"
expect "resource section" "$(x86_64-w64-mingw32-objdump -h "$exe")" "\.rsrc"
imports=$(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
echo "imports: $imports"
for dll in $imports; do
  case "$dll" in
    kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|dwmapi.dll|msvcrt.dll|api-ms-win-*) ;;
    *) echo "FAIL: imports $dll (not a system library)"; fail=1 ;;
  esac
done
wide=$(strings -el "$exe")
expect "version block" "$wide" "^VS_VERSION_INFO$"
expect "file version 4.0.8+4059" "$wide" "^4\.0\.8+4059$"
expect "original file name" "$wide" "^Veltrane.exe$"
expect "manifest: PerMonitorV2" "$(strings "$exe")" "PerMonitorV2"
expect "manifest: asInvoker" "$(strings "$exe")" 'level="asInvoker"'
[ $fail -eq 0 ] && echo "Veltrane.exe: links, GUI, resources and manifest present"
exit $fail
