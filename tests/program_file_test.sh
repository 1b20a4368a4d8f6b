#!/bin/sh
# The program file: NX-compatible, relocatable, for Windows 7 SP1 (6.1) and later, and importing
# only Windows' own DLLs, without the shell and COM libraries, which it binds on first use to
# start sooner, unless named after it as needed from the start.
#   program_file_test.sh PROGRAM [DLL...]
set -eu
headers=$(i686-w64-mingw32-objdump -p "$1")
shift
status=0
for flag in NX_COMPAT DYNAMIC_BASE; do
    echo "$headers" | grep -qw "$flag" || { echo "missing $flag"; status=1; }
done
for field in MajorSubsystemVersion MajorOSystemVersion; do
    echo "$headers" | grep -qE "^$field[[:space:]]+6$" || { echo "$field is not 6"; status=1; }
done
for field in MinorSubsystemVersion MinorOSystemVersion; do
    echo "$headers" | grep -qE "^$field[[:space:]]+1$" || { echo "$field is not 1"; status=1; }
done
allowed="kernel32.dll user32.dll gdi32.dll comctl32.dll uxtheme.dll msvcrt.dll $*"
late="shell32.dll ole32.dll"
for dll in $(echo "$headers" | awk '/DLL Name:/ {print tolower($3)}'); do
    case " $allowed " in
    *" $dll "*) echo "imports $dll" ;;
    *)
        case " $late " in
        *" $dll "*) echo "imports $dll, which start-up should not load" ;;
        *) echo "imports $dll, which is not a Windows system DLL" ;;
        esac
        status=1
        ;;
    esac
done
exit $status
