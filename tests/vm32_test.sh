#!/bin/bash
# The shipped 32-bit programs in the emulated machine, where this machine cannot run 32-bit
# code: tests/vm32_smoke.sh inside it, then its screenshot against the 64-bit build's.
#   vm32_test.sh WIN32_BUILD WIN64_BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
win32=$(cd "$1" && pwd)
win64=$(cd "$2" && pwd)
job=$(mktemp -d)
trap 'rm -rf "$job"' EXIT
mkdir -p "$job/in/app" "$job/in/cli" "$job/in/tests" "$job/in/tools" "$job/out"
cp "$win32/app/Kolvix.exe" "$job/in/app/"
cp "$win32/cli/kolvix-convert.exe" "$job/in/cli/"
mkdir -p "$job/in/fix"
cp "$win32/fix/KolvixFix.exe" "$job/in/fix/"
cp -r "$win32/cli/dictionaries" "$job/in/cli/"
cp -r "$win32/tests/dictionaries" "$job/in/tests/"
for program in keymap_test convert_test WindowTest e2e_test fix_test fixer_test kolvixctl KolvixBrokenLayout; do
    cp "$win32/tests/$program.exe" "$job/in/tests/"
done
cp "$here/tools/winerun" "$here/tools/screenshot" "$job/in/tools/"
"$here/tools/make-msi" "$win32" "$job/in/Kolvix.msi"

start=$(date +%s)
status=0
"$here/tools/vm32" run --out "$job/out" "$job/in" "$here/tests/vm32_smoke.sh" || status=$?
echo "vm32: the smoke set took $(($(date +%s) - start)) s in the emulated machine"

# The same window, the same text, photographed from the 64-bit build here.
failures=0
"$here/tools/screenshot" "$win64" "$job/win64.png" 'hgsghl ugd;l' >/dev/null
if [ -f "$job/out/window.png" ]; then
    mkdir -p "$win32/screenshots"
    cp "$job/out/window.png" "$win32/screenshots/window-emulated.png"
    differing=$(compare -metric AE "$job/out/window.png" "$job/win64.png" null: 2>&1 || true)
    if [ "$differing" = 0 ]; then
        echo "ok: the 32-bit window looks exactly as the 64-bit one"
    else
        echo "FAILED: the 32-bit window differs from the 64-bit one in $differing pixels (build/win32/screenshots/window-emulated.png)"
        failures=1
    fi
else
    echo "FAILED: no screenshot came back"
    failures=1
fi
[ $status -eq 0 ] && [ $failures -eq 0 ]
