#!/usr/bin/env bash
# Builds the Debian package of zeb-editor into build/deb/ (or OUT_DIR), from
# the source as it stands in the work tree: the tracked files and the new
# ones that .gitignore does not leave out are copied to OUT_DIR/src, with
# packaging/debian/ as its debian/ folder, and dpkg-buildpackage builds the
# binary package there. The checkout itself is never changed. Installs what
# the build needs (scripts/install-deps.sh) when missing.
#   bash scripts/build-deb.sh [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build/deb}
fail() {
  echo "build-deb: $*" >&2
  exit 1
}

bash "$top/scripts/install-deps.sh" build
bash "$top/scripts/install-deps.sh" dpkg-dev debhelper

# The package's version is the project's.
version=$(head -n 1 "$top/VERSION")
package_version=$(dpkg-parsechangelog -l "$top/packaging/debian/changelog" -S Version)
[ "$package_version" = "$version" ] ||
  fail "packaging/debian/changelog is at $package_version, VERSION at $version"

rm -rf "$out"
mkdir -p "$out/src"
out=$(cd "$out" && pwd)
list=$(mktemp)
trap 'rm -f "$list"' EXIT
if git -C "$top" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  # A file deleted in the work tree but not yet in git is left out.
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      [ -e "$file" ] && printf '%s\0' "$file"
    done) > "$list"
else
  (cd "$top" && find . -path ./.git -prune -o -path './build*' -prune \
    -o \( -type f -o -type l \) -print0) > "$list"
fi
tar -C "$top" --null -T "$list" -cf - | tar -C "$out/src" -xf -
[ ! -e "$out/src/debian" ] || fail "the source has a debian/ folder of its own"
cp -r "$top/packaging/debian" "$out/src/debian"

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} noautodbgsym"
echo "building the package in $out/src (log: $out/build.log)"
if ! (cd "$out/src" && dpkg-buildpackage -us -uc -b -j"$(nproc)") > "$out/build.log" 2>&1; then
  tail -n 40 "$out/build.log" >&2
  fail "dpkg-buildpackage failed; the whole log is $out/build.log"
fi
ls "$out"/*.deb
