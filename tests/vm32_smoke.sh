#!/bin/bash
# Runs inside the emulated machine (tools/vm32): the shipped 32-bit programs, as a person and a
# script would use them. The folder it runs in holds the win32 build's app/, cli/, fix/ and tests/.
set -u
root=/var/lib/kolvix/wine
winerun() { tools/winerun --root "$root" --timeout 600 "$@"; }
failures=0
check() { # what, then a command that must succeed
    what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
# tools/screenshot finds the session in the build folder's wine/.
ln -s "$root" wine
winerun session-start || { echo "FAILED: the Wine session did not start"; exit 1; }

check "the key maps and the whole layout (keymap_test.exe)" winerun tests/keymap_test.exe --gtest_brief=1
# The conversion of processors without AVX, and the reference loops, as 32-bit code: the
# emulated processor has AVX, which the run above took.
inImplementation() { KOLVIX_IMPLEMENTATION=$1 winerun "${@:2}"; }
for implementation in ssse3 portable; do
    check "the key maps, $implementation (keymap_test.exe)" \
        inImplementation $implementation tests/keymap_test.exe --gtest_brief=1
done
check "kolvix-convert in-process: encodings, files, NUL, a read-only file, the dictionaries, the console (convert_test.exe)" \
    winerun tests/convert_test.exe --gtest_brief=1
# The window and its layer in-process, memory running out among them: 32-bit address space.
check "the window and its layer (WindowTest.exe)" winerun tests/WindowTest.exe --gtest_brief=1
# From outside, as a person would; the soak is left to the 64-bit build.
check "Kolvix.exe from outside: start and exit codes, every action, the clipboard's faults, the link (e2e_test.exe)" \
    winerun tests/e2e_test.exe --gtest_brief=1 --gtest_filter=-Soak.*
# KolvixFix in-process and its start, key and instances; Notepad under emulation is left to the
# 64-bit build.
check "KolvixFix: the clipboard kept and given back, the text fixed, a second start, a key taken (fix_test.exe)" \
    winerun tests/fix_test.exe --gtest_brief=1 --gtest_filter=KeptClipboard.*:FixText.*:KolvixFix.*
check "KolvixFix's steps against a made-up system: late and missing pastes, held keys, refusals (fixer_test.exe)" \
    winerun tests/fixer_test.exe --gtest_brief=1
check "kolvix-convert.exe through a pipe" sh -c \
    "printf 'hgsghl\r\n' | tools/winerun --root '$root' cli/kolvix-convert.exe | od -An -tx1 | tr -d ' \n' | grep -qx d8a7d984d8b3d984d8a7d9850d0a"
check "kolvix-convert.exe word by word, with the dictionaries beside it" sh -c \
    "printf 'I said ugd;l to him\n' | tools/winerun --root '$root' cli/kolvix-convert.exe 2>err.txt | od -An -tx1 | tr -d ' \n' | grep -qx 49207361696420d8b9d984d98ad983d98520746f2068696d0a && [ ! -s err.txt ]"
printf '\xd9\x84\xd8\xa7 \xd8\xa7\xd8\xab\xd9\x85\xd9\x85\xd8\xae\n' >in.txt
echo old >out.txt
check "kolvix-convert.exe -o" sh -c \
    "tools/winerun --root '$root' cli/kolvix-convert.exe --to english -o out.txt in.txt && grep -qx 'b hello' out.txt && [ \$(ls out.txt* | wc -l) -eq 1 ]"
# The installer, as a person starts Kolvix after it: from the Start menu's shortcut.
menu="$root/prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
startFromShortcut() {
    winerun msiexec /i Kolvix.msi /qn STARTKOLVIXFIX=0 || return 1
    local target
    target=$(winerun tests/kolvixctl.exe shortcut-target "$(winerun winepath -w "$menu/Kolvix.lnk" | tr -d '\r')") || return 1
    winerun "$target" &
    winerun tests/kolvixctl.exe wait && winerun tests/kolvixctl.exe close
}
check "the 32-bit installer installs quietly, and Kolvix starts from its Start menu shortcut" \
    startFromShortcut
check "a screenshot of the window after converting a greeting" \
    tools/screenshot . "$KOLVIX_OUT/window.png" 'hgsghl ugd;l'

winerun session-stop
echo "$failures failed"
[ $failures -eq 0 ]
