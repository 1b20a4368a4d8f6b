#!/bin/bash
# kolvix-convert as a shell user meets it, friendly or not: pipes, devices, links, owners,
# signals, a full disk, a write that fails part way, and its manual page. Devices are private
# copies made in a temporary folder (as root; otherwise those cases say they are skipped).
#   kolvix_convert_test.sh PROGRAM MANUAL
set -u
program=$(realpath "$1")
manual=$(realpath "$2")
failures=0
check() { # what, then a command that must succeed
    what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
skip() { echo "skipped: $1"; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
root=false
[ "$(id -u)" -eq 0 ] && root=true
# As an ordinary user (nobody), when run as root.
as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"

printf 'hgsghl ugd;l\n' >in.txt
meant='السلام عليكم'

for to in auto arabic; do
    check "a pipe, --to $to" sh -c "out=\$('$program' --to $to <in.txt) && [ \"\$out\" = '$meant' ]"
done
check "a pipe, --to english" sh -c "out=\$(echo '$meant' | '$program' --to english) && [ \"\$out\" = 'hgsbl ugd;l' ]"
check "a full disk is an error with a reason" sh -c \
    "'$program' in.txt >/dev/full 2>err; [ \$? -eq 1 ] && grep -q 'standard output: No space left on device' err"
for option in --help --version; do
    check "$option on a full disk is an error" sh -c \
        "'$program' $option >/dev/full 2>err; [ \$? -eq 1 ] && grep -q 'No space left on device' err"
done

# What is not a regular file is written, never replaced.
if $root; then
    mknod -m 666 null c 1 3 && mknod -m 666 full c 1 7
    check "-o onto a null device: written, still the device" sh -c \
        "'$program' -o null in.txt && [ -c null ]"
    check "-o onto a full device: the error, still the device" sh -c \
        "'$program' -o full in.txt 2>err; [ \$? -eq 1 ] && [ -c full ] && grep -q 'full: No space left on device' err"
else
    skip "-o onto private null and full devices (mknod needs root)"
fi
mkfifo pipe
check "-o onto a named pipe: its reader gets the text" sh -c \
    "cat pipe >got & '$program' -o pipe in.txt && wait && grep -qx '$meant' got && [ -p pipe ]"
check "dictionaries that cannot be used are said before the output is opened (no reader waited for)" sh -c \
    "timeout 20 '$program' -d /nonexistent -o pipe in.txt 2>err; [ \$? -eq 2 ] && grep -q 'not found in /nonexistent' err"
check "-o onto a process substitution" bash -c \
    "'$program' -o >(cat >substituted) in.txt && wait \$! && grep -qx '$meant' substituted"
check "-o /dev/stdout" sh -c "'$program' -o /dev/stdout in.txt | grep -qx '$meant'"

# A link is followed; every name of a file keeps it; the owner, group and mode stay.
echo old >target && ln -s target link
check "-o onto a symbolic link replaces its target and keeps the link" sh -c \
    "'$program' -o link in.txt && [ -L link ] && grep -qx '$meant' target"
echo old >first && ln first second
check "-o onto a file with two names: both have the output" sh -c \
    "'$program' -o first in.txt && grep -qx '$meant' second && [ \$(stat -c %h first) -eq 2 ]"
if $root; then
    echo old >owned && chown nobody:nogroup owned && chmod 640 owned
    check "a replaced file keeps its owner, group and mode" sh -c \
        "'$program' -o owned in.txt && [ \"\$(stat -c '%U:%G %a' owned)\" = 'nobody:nogroup 640' ]"
    chmod 777 "$folder"
    echo old >theirs && chmod 666 theirs
    check "an owner that cannot be kept is said once" sh -c \
        "$as_user '$program' -o theirs in.txt 2>err && grep -qx '$meant' theirs &&
         grep -qx 'kolvix-convert: theirs: could not keep its owner and group (Operation not permitted); it is now yours' err"
    echo old >readonly && chmod 444 readonly && chown nobody readonly
    check "a read-only file is refused as the shell would" sh -c \
        "$as_user '$program' -o readonly in.txt 2>err;
         [ \$? -eq 1 ] && grep -qx 'kolvix-convert: readonly: Permission denied' err && grep -qx old readonly"
    mkdir dictionaries && cp /usr/share/hunspell/en_US.* /usr/share/hunspell/ar.* dictionaries/
    chmod 000 dictionaries/ar.dic
    check "an unreadable dictionary is named with the reason" sh -c \
        "$as_user '$program' -d dictionaries in.txt >out 2>err; [ \$? -eq 2 ] && [ ! -s out ] &&
         grep -qx 'kolvix-convert: dictionaries/ar.dic: Permission denied' err"
else
    skip "owner and group kept, refused where they cannot be; an unreadable dictionary (needs root)"
fi

# A signal leaves the old output and no temporary file, and ends the run as that signal does.
mkfifo input
for signal in INT TERM HUP PIPE; do
    echo old >kept.txt
    # Standard input stays open, so the run waits with its temporary file made. Python starts
    # it with every signal's usual action: a shell's background job would ignore SIGINT.
    python3 -c 'import os, signal, sys
for s in (signal.SIGINT, signal.SIGPIPE): signal.signal(s, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$program" -o kept.txt <input &
    pid=$!
    exec 3>input
    cat in.txt >&3
    for _ in $(seq 100); do ls kept.txt.kolvix-* >/dev/null 2>&1 && break; sleep 0.05; done
    kill -$signal $pid
    wait $pid 2>/dev/null
    status=$?
    exec 3>&-
    number=$(kill -l $signal)
    check "SIG$signal: exit status $((128 + number)), the old output, no temporary file" sh -c \
        "[ $status -eq $((128 + number)) ] && grep -qx old kept.txt && ! ls kept.txt.kolvix-* 2>/dev/null"
done

# A write that fails part way (the file size limit) leaves the old output and no other file.
mkdir limit && cd limit || exit 1
head -c 300000 /dev/zero | tr '\0' 'h' >in.txt
echo "the old output" >out.txt
check "a failed write leaves the old output" sh -c \
    "ulimit -f 100; '$program' -o out.txt in.txt 2>err; [ \$? -eq 1 ]"
check "and says why" grep -q 'out.txt: File too large' err
check "the old output is intact" sh -c "[ \"\$(cat out.txt)\" = 'the old output' ]"
check "no temporary file is left" sh -c "[ \$(ls | wc -l) -eq 3 ]"
cd ..

check "the manual page is the help's" grep -q 'windows.-1256, for input and output' "$manual"
echo "$failures failed"
[ $failures -eq 0 ]
