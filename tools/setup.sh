#!/usr/bin/env bash
# Installs every Debian 12 package the project needs, then fetches hunspell's source for the
# Windows builds. Idempotent: a machine that already has them all returns at once without
# asking apt anything.
set -euo pipefail

packages=(
  cmake make git python3
  g++ clang libclang-rt-14-dev clang-format
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 fonts-wine
  xvfb xauth x11-utils x11-xkb-utils python3-xlib imagemagick
  xkb-data x11proto-dev help2man locales time
  pkg-config libhunspell-dev hunspell hunspell-en-us hunspell-en-gb hunspell-ar
  patch xz-utils msitools wixl faketime python3-jsonschema python3-yaml
  mmdebstrap qemu-system-x86 e2fsprogs
)

missing=()
dpkg --print-foreign-architectures | grep -qx i386 || missing+=(i386-architecture)
# Wine names files in the locale's character set: Arabic names need a real ar_SA.UTF-8.
locale -a 2>/dev/null | grep -qx ar_SA.utf8 || missing+=(ar_SA.UTF-8-locale)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exec "$(dirname "$0")/fetch-hunspell"

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
if ! locale -a 2>/dev/null | grep -qx ar_SA.utf8; then
    $sudo sed -i 's/^# *\(ar_SA.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'ar_SA.UTF-8 UTF-8' /etc/locale.gen || echo 'ar_SA.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
fi
exec "$(dirname "$0")/fetch-hunspell"
