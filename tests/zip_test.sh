#!/bin/sh
# The Windows zip made from a build: what it holds, and that its kolvix-convert.exe goes word by
# word out of the box, unpacked into a folder with a space and an Arabic name.
#   zip_test.sh WINDOWS_BUILD WINERUN...
set -eu
build=$1
shift
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$top/tools/make-zip" "$build" "$work/Kolvix.zip"
status=0
python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
    "$work/Kolvix.zip" >"$work/contents"
for file in Kolvix.exe KolvixFix.exe kolvix-convert.exe README.txt LICENSE.txt hunspell-LICENSE.txt \
    dictionaries/en_US.aff dictionaries/en_US.dic dictionaries/en_US-copyright.txt \
    dictionaries/ar.aff dictionaries/ar.dic dictionaries/ar-copyright.txt \
    dictionaries/en_GB.aff dictionaries/en_GB.dic dictionaries/en_GB-copyright.txt \
    dictionaries/LGPL-2.1.txt; do
    grep -qx "$file" "$work/contents" || { echo "the zip lacks $file"; status=1; }
done
python3 -c 'import sys, zipfile; sys.exit(b"Mozilla Public License" not in zipfile.ZipFile(sys.argv[1]).read("hunspell-LICENSE.txt"))' \
    "$work/Kolvix.zip" || { echo "hunspell's licence is not in the zip"; status=1; }

folder="$work/Kolvix مجلد"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
    "$work/Kolvix.zip" "$folder"
printf 'I said ugd;l to him\r\n' >"$work/in.txt"
"$@" "$folder/kolvix-convert.exe" "Z:$(echo "$work/in.txt" | tr / '\\')" >"$work/out.txt" 2>"$work/err.txt" ||
    { echo "the zip's kolvix-convert.exe failed"; status=1; }
[ "$(cat "$work/out.txt")" = "$(printf 'I said عليكم to him\r')" ] ||
    { echo "the zip's kolvix-convert.exe did not go word by word: $(cat "$work/out.txt")"; status=1; }
[ ! -s "$work/err.txt" ] || { echo "it said: $(cat "$work/err.txt")"; status=1; }
# Without its dictionaries folder it says so, and goes line by line.
rm -r "$folder/dictionaries"
printf 'hgsghl\r\n' >"$work/in.txt"
"$@" "$folder/kolvix-convert.exe" "Z:$(echo "$work/in.txt" | tr / '\\')" >"$work/out.txt" 2>"$work/err.txt" ||
    { echo "without dictionaries, kolvix-convert.exe failed"; status=1; }
[ "$(cat "$work/out.txt")" = "$(printf 'السلام\r')" ] ||
    { echo "without dictionaries: $(cat "$work/out.txt")"; status=1; }
grep -q "dictionaries not found in .*dictionaries; they come in the dictionaries folder of Kolvix's zip; deciding line by line" "$work/err.txt" ||
    { echo "without dictionaries it said: $(cat "$work/err.txt")"; status=1; }
[ $status -eq 0 ] && echo "the zip holds the programs, the dictionaries and the licences; word by word out of the box"
exit $status
