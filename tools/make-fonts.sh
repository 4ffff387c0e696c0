#!/usr/bin/env bash
# Regenerates platform/font8x8.cpp and platform/font8x16.cpp from Debian's
# console-setup-linux package. The package is only downloaded and unpacked,
# never installed (installing it reconfigures the console).
# Usage: tools/make-fonts.sh BUILD_DIR   (a build folder holding psf2font)
set -euo pipefail
build=${1:?usage: tools/make-fonts.sh BUILD_DIR}
top=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download console-setup-linux >/dev/null)
deb=$(ls "$work"/console-setup-linux_*.deb)
version=$(dpkg-deb -f "$deb" Version)
dpkg -x "$deb" "$work/x"
fonts="$work/x/usr/share/consolefonts"
for font in "Uni2-VGA8 Font8x8 font8x8" "Uni2-VGA16 Font8x16 font8x16"; do
  set -- $font
  zcat "$fonts/$1.psf.gz" > "$work/$1.psf"
  "$build/psf2font" "$work/$1.psf" "$2" \
    "Debian package console-setup-linux $version, file usr/share/consolefonts/$1.psf.gz" \
    > "$top/platform/$3.cpp"
done
