#!/usr/bin/env bash
# The installer under Wine, as a user or an administrator runs it quietly: installed, upgraded
# with Kolvix Fix running, uninstalled; each step checked from outside (files, shortcuts, the
# uninstall entry, the Run value, the settings, the running Kolvix Fix).
#   msi_test.sh WINDOWS_BUILD
# Runs in the Wine session of the Windows tests.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
root="$build/wine"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
w() { "$here/tools/winerun" --root "$root" "$@"; }
ctl() { w "$build/tests/kolvixctl.exe" "$@"; }

failures=0
check() { # what, then a command that must succeed
    local what=$1
    shift
    if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
eventually() { for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done; return 1; }

version=$(sed -n 's/^project(Kolvix VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
"$here/tools/make-msi" "$build" "$work/Kolvix-$version.msi"
"$here/tools/make-msi" "$build" "$work/Kolvix-99.0.0.msi" 99.0.0
"$here/tools/stage-windows" "$build" "$work/staged"
(cd "$work/staged" && find . -type f | LC_ALL=C sort) >"$work/files"

profile="$root/prefix/drive_c/users/$(id -un)"
folder="$profile/AppData/Local/Programs/Kolvix"
menu="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
installed='C:\users\'"$(id -un)"'\AppData\Local\Programs\Kolvix'
run='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
# A value's data as reg prints it: "    NAME    REG_TYPE    DATA".
value() { w reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"; }
# Windows keeps a per-user product's entry under HKCU; Wine under HKLM.
entries() {
    for hive in HKCU HKLM; do
        w reg query "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" 2>/dev/null | tr -d '\r' |
            grep '\\{' | while read -r key; do
            [ "$(value "$key" DisplayName)" = Kolvix ] && echo "$key"
        done
    done
    return 0
}
fixRunning() { pgrep -f 'Programs.Kolvix.KolvixFix\.exe' | head -1; }
# Gone, or ended and not yet reaped by a parent that itself ended.
ended() { [ -n "$1" ] && { ! [ -e "/proc/$1" ] || [ "$(ps -o stat= -p "$1")" = Z ]; }; }

w reg delete 'HKCU\Software\Kolvix' /f >/dev/null 2>&1 || true

# A quiet install: the files of the zip, two shortcuts, the entry, the Run value, Kolvix Fix on.
w msiexec /i "Z:${work//\//\\}\\Kolvix-$version.msi" /qn
check "installed: every file of the zip, and nothing else" \
    diff "$work/files" <(cd "$folder" && find . -type f | LC_ALL=C sort)
check "installed: the Start menu's Kolvix starts the installed Kolvix.exe" \
    test "$(ctl shortcut-target "$(w winepath -w "$menu/Kolvix.lnk" | tr -d '\r')")" = "$installed\\Kolvix.exe"
check "installed: the Start menu's Kolvix Fix starts the installed KolvixFix.exe" \
    test "$(ctl shortcut-target "$(w winepath -w "$menu/Kolvix Fix.lnk" | tr -d '\r')")" = "$installed\\KolvixFix.exe"
entry=$(entries)
check "installed: one entry in Installed apps" test "$(echo "$entry" | grep -c .)" = 1
check "installed: its name, version and publisher" test \
    "$(value "$entry" DisplayVersion)/$(value "$entry" Publisher)" = "$version/Kolvix"
check "installed: its uninstall command" test "$(value "$entry" UninstallString)" = "MsiExec.exe /X${entry##*\\}"
check "installed: Kolvix Fix starts with Windows, by the Run value its menu sets" \
    test "$(value "$run" "Kolvix Fix")" = "\"$installed\\KolvixFix.exe\""
check "installed: Kolvix Fix was started" eventually ctl fix-said
before=$(fixRunning)

# The next version over it, Kolvix Fix running: one entry, the settings and the choice kept.
w reg add 'HKCU\Software\Kolvix' /v FixKey /t REG_DWORD /d 1 /f >/dev/null
w msiexec /i "Z:${work//\//\\}\\Kolvix-99.0.0.msi" /qn STARTKOLVIXFIX=0
entry=$(entries)
check "upgraded: one entry, of the new version" test "$(echo "$entry" | grep -c .)/$(value "$entry" DisplayVersion)" = 1/99.0.0
check "upgraded: the running Kolvix Fix was ended first" ended "$before"
check "upgraded: the settings kept" test "$(value 'HKCU\Software\Kolvix' FixKey)" = 0x1
check "upgraded: still starts with Windows" test -n "$(value "$run" "Kolvix Fix")"
check "upgraded: every file in place" diff "$work/files" <(cd "$folder" && find . -type f | LC_ALL=C sort)

# Uninstalled, Kolvix Fix running: all of it gone but the settings.
w "$installed\\KolvixFix.exe" &
eventually ctl fix-said
before=$(fixRunning)
w msiexec /x "${entry##*\\}" /qn
check "uninstalled: the running Kolvix Fix was ended first" ended "$before"
check "uninstalled: no file left" test ! -e "$folder"
check "uninstalled: no shortcut left" test ! -e "$menu/Kolvix.lnk" -a ! -e "$menu/Kolvix Fix.lnk"
check "uninstalled: no entry left" test -z "$(entries)"
check "uninstalled: no Run value left" test -z "$(value "$run" "Kolvix Fix")"
check "uninstalled: the settings kept, as asked by default" test "$(value 'HKCU\Software\Kolvix' FixKey)" = 0x1

# Without starting with Windows, with kolvix-convert on PATH, an other entry of it kept; and an
# uninstall told to take the settings too.
w reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d '%USERPROFILE%\bin' /f >/dev/null
w msiexec /i "Z:${work//\//\\}\\Kolvix-$version.msi" /qn STARTWITHWINDOWS=0 STARTKOLVIXFIX=0 ADDTOPATH=1
check "installed with STARTWITHWINDOWS=0: no Run value" test -z "$(value "$run" "Kolvix Fix")"
check "installed with ADDTOPATH=1: its folder on the user's PATH, after what was there" \
    test "$(value 'HKCU\Environment' Path)" = "%USERPROFILE%\bin;$installed"
entry=$(entries)
w msiexec /x "${entry##*\\}" /qn KEEPSETTINGS=0
check "uninstalled: the user's PATH as it was" test "$(value 'HKCU\Environment' Path)" = '%USERPROFILE%\bin'
w reg delete 'HKCU\Environment' /v Path /f >/dev/null
check "uninstalled with KEEPSETTINGS=0: no settings left" eval '! w reg query "HKCU\\Software\\Kolvix"'
wait
[ $failures -eq 0 ]
