#!/usr/bin/env bash
# Builds the Debian package of zeb-editor into build/deb/ (or OUT_DIR), from
# the source as it stands in the work tree: its files (scripts/source-files.sh)
# are copied to OUT_DIR/src, with packaging/debian/ as its debian/ folder, and
# dpkg-buildpackage builds the binary package there. The checkout itself is
# never changed. Installs what the build needs when missing: dpkg-dev, then
# the Build-Depends of packaging/debian/control (apt-get build-dep).
#   bash scripts/build-deb.sh [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build/deb}
fail() {
  echo "build-deb: $*" >&2
  exit 1
}

bash "$top/scripts/install-deps.sh" dpkg-dev

# The package's version is the project's.
version=$(head -n 1 "$top/VERSION")
package_version=$(dpkg-parsechangelog -l "$top/packaging/debian/changelog" -S Version)
[ "$package_version" = "$version" ] ||
  fail "packaging/debian/changelog is at $package_version, VERSION at $version"

rm -rf "$out"
mkdir -p "$out/src"
out=$(cd "$out" && pwd)
bash "$top/scripts/source-files.sh" | tar -C "$top" --null -T - -cf - | tar -C "$out/src" -xf -
[ ! -e "$out/src/debian" ] || fail "the source has a debian/ folder of its own"
cp -r "$top/packaging/debian" "$out/src/debian"

# What the build needs is what packaging/debian/control's Build-Depends
# names, and build-essential: apt installs exactly that when any is missing.
if ! (cd "$out/src" && dpkg-checkbuilddeps) 2> /dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "build-deb: installing the package's build dependencies"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get build-dep -y -qq --no-install-recommends "$out/src" < /dev/null
fi

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }noautodbgsym"
echo "building the package in $out/src (log: $out/build.log)"
if ! (cd "$out/src" && dpkg-buildpackage -us -uc -b -j"$(nproc)") > "$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log" >&2
  fail "dpkg-buildpackage failed; the whole log is $out/build.log"
fi
ls "$out"/*.deb
