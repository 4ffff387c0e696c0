#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, those missing only.
# Runs as root or through sudo; never asks (DEBIAN_FRONTEND=noninteractive).
#
#   bash scripts/install-deps.sh            everything the tests need
#   bash scripts/install-deps.sh build      only what building the programs needs
#   bash scripts/install-deps.sh windows    that and the Windows cross build's needs
#   bash scripts/install-deps.sh PACKAGE... just these packages
set -euo pipefail
build_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libasound2-dev libpng-dev nlohmann-json3-dev
  libpugixml-dev libsodium-dev zlib1g-dev libzstd-dev  # zebmap's TMX, base64, zlib/gzip, zstd
  scdoc  # the man pages, built with the programs
)
test_packages=(
  clang clang-format
  libclang-rt-dev  # libFuzzer and clang's sanitizer runtimes, only recommended by clang
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 xvfb xdotool x11-apps imagemagick openbox
  tiled
  emscripten chromium nodejs
  # The install and the Debian package: validators, the completions' host,
  # the package tools and lintian.
  desktop-file-utils appstream man-db bash-completion dpkg-dev debhelper lintian
  # The release and the fresh machine: the chroot, and the CI workflow's check.
  debootstrap python3-yaml
)
# The Windows cross build (scripts/build-windows.sh): mingw-w64, Wine to run
# the programs, the tools that unpack and build Debian's source packages of
# the libraries, GoogleTest's source, zip and unzip, and NSIS for the
# installer.
windows_packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
  dpkg-dev bzip2 xz-utils ninja-build autoconf automake libtool googletest zip unzip nsis
)
case "${1:-}" in
  "") packages=("${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}") ;;
  build) packages=("${build_packages[@]}") ;;
  windows) packages=("${build_packages[@]}" "${windows_packages[@]}") ;;
  *) packages=("$@") ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm is a package of its own only beside Debian's nodejs; other nodejs
# packages bring it along.
[ -n "${1:-}" ] || command -v npm > /dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
