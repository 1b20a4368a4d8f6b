#!/bin/sh
# The program file: NX-compatible, relocatable, and importing only Windows' own DLLs.
set -eu
headers=$(i686-w64-mingw32-objdump -p "$1")
status=0
for flag in NX_COMPAT DYNAMIC_BASE; do
    echo "$headers" | grep -qw "$flag" || { echo "missing $flag"; status=1; }
done
allowed="KERNEL32.dll USER32.dll GDI32.dll COMCTL32.DLL UxTheme.dll SHELL32.dll ole32.dll msvcrt.dll"
for dll in $(echo "$headers" | awk '/DLL Name:/ {print $3}'); do
    case " $allowed " in
    *" $dll "*) echo "imports $dll" ;;
    *) echo "imports $dll, which is not a Windows system DLL"; status=1 ;;
    esac
done
exit $status
