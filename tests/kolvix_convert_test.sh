#!/bin/sh
# kolvix-convert as a shell user meets it: a pipe, a full disk, a write that fails part way,
# and its manual page.
#   kolvix_convert_test.sh PROGRAM MANUAL
set -u
program=$1
manual=$2
failures=0
check() { # what, then a command that must succeed
    what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

check "a pipe" sh -c "printf 'hgsghl ugd;l\n' | '$program' | grep -qx 'السلام عليكم'"
check "a full disk is an error with a reason" sh -c \
    "echo hg | '$program' >/dev/full 2>'$folder/err'; [ \$? -eq 1 ] && grep -q 'standard output: No space left on device' '$folder/err'"

# A write that fails part way (the file size limit) leaves the old output and no other file.
head -c 300000 /dev/zero | tr '\0' 'h' >"$folder/in.txt"
echo "the old output" >"$folder/out.txt"
check "a failed write leaves the old output" sh -c \
    "ulimit -f 100; '$program' -o '$folder/out.txt' '$folder/in.txt' 2>'$folder/err'; [ \$? -eq 1 ]"
check "and says why" grep -q 'out.txt: File too large' "$folder/err"
check "the old output is intact" sh -c "[ \"\$(cat '$folder/out.txt')\" = 'the old output' ]"
check "no temporary file is left" sh -c "[ \$(ls '$folder' | wc -l) -eq 3 ]"

check "the manual page is the help's" grep -q 'windows.-1256, for input and output' "$manual"
echo "$failures failed"
[ $failures -eq 0 ]
