#!/bin/sh
# The Debian package of kolvix-convert: what it holds, what it says of itself, and that the
# program in it runs.
#   deb_test.sh NATIVE_BUILD VERSION
set -eu
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -B "$work" >/dev/null)
deb="$work/kolvix-convert_${version}_amd64.deb"
status=0
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
for file in ./usr/bin/kolvix-convert ./usr/share/man/man1/kolvix-convert.1 \
    ./usr/share/doc/kolvix-convert/copyright; do
    grep -qx "$file" "$work/contents" || { echo "the package lacks $file"; status=1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = kolvix-convert ] || { echo "wrong package name"; status=1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "wrong version"; status=1; }
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || { echo "wrong architecture"; status=1; }
dpkg-deb -f "$deb" Depends | grep -q 'libhunspell-1.7-0' || { echo "no hunspell in Depends"; status=1; }
[ "$(dpkg-deb -f "$deb" Recommends)" = "hunspell-en-us, hunspell-ar, hunspell-en-gb" ] ||
    { echo "the dictionaries are not recommended"; status=1; }
dpkg-deb -x "$deb" "$work/root"
"$work/root/usr/bin/kolvix-convert" --version | head -1 | grep -qx "kolvix-convert (Kolvix) $version" ||
    { echo "the packaged program does not give its version"; status=1; }
[ "$(printf 'hgsghl\n' | "$work/root/usr/bin/kolvix-convert")" = "السلام" ] ||
    { echo "the packaged program does not convert"; status=1; }
[ $status -eq 0 ] && echo "the package holds and runs kolvix-convert $version"
exit $status
