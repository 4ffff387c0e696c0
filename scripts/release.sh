#!/usr/bin/env bash
# Makes every download of a release into dist/ (or DIST_DIR), from the source
# as it stands, at the version in VERSION:
#
#   zeb-editor-VERSION.tar.gz          the source (scripts/source-tarball.sh)
#   zeb-editor_VERSION_ARCH.deb        the Debian package (scripts/build-deb.sh)
#   zeb-editor-VERSION-windows.zip     the Windows programs (scripts/build-windows.sh)
#   zeb-editor-VERSION-setup.exe       their installer
#   zeb-editor-VERSION-web.zip         the web page's files, ready to serve
#                                      from any static server (scripts/build-web.sh)
#   RELEASE-NOTES.md                   the newest section of CHANGELOG.md
#   SHA256SUMS                         the checksums of the six above
#
#   bash scripts/release.sh [DIST_DIR]
#
# The build folders are build/release-deb, build/windows and build-web (or
# ZEB_WEB_BUILD_DIR); the Windows and web builds go on from what is there.
# ZEB_RELEASE_TAG, when set (CI sets it to the tag being released), must be
# vVERSION.
# Installs what the builds need when missing. Exit codes: 0 made, 1 a step
# failed or the version is not the same everywhere (one line says which).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dist=${1:-$top/dist}
fail() {
  echo "release: $*" >&2
  exit 1
}

version=$(head -n 1 "$top/VERSION")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "VERSION holds '$version', not MAJOR.MINOR.PATCH"
# On CI a version tag makes the release: it must name this version.
[ -z "${ZEB_RELEASE_TAG:-}" ] || [ "$ZEB_RELEASE_TAG" = "v$version" ] ||
  fail "the tag is $ZEB_RELEASE_TAG, VERSION holds $version (the tag must be v$version)"
newest=$(sed -n 's/^## \[\([^]]*\)\] - [0-9-]*$/\1/p' "$top/CHANGELOG.md" | head -n 1)
[ "$newest" = "$version" ] ||
  fail "the newest release in CHANGELOG.md is '$newest', VERSION holds $version"

# A release before this one in the folder goes; nothing else there is touched.
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)
rm -f "$dist"/zeb-editor[-_]* "$dist/RELEASE-NOTES.md" "$dist/SHA256SUMS"

# The release notes: the newest release's section, less its heading.
awk -v heading="## [$version]" '
  index($0, heading) == 1 { inside = 1; next }
  inside && /^## / { exit }
  inside { print }' "$top/CHANGELOG.md" | sed '/./,$!d' > "$dist/RELEASE-NOTES.md"
[ -s "$dist/RELEASE-NOTES.md" ] || fail "CHANGELOG.md says nothing of $version"

echo "== release $version: the source tarball"
bash "$top/scripts/source-tarball.sh" "$dist" > /dev/null

echo "== release $version: the Debian package"
bash "$top/scripts/build-deb.sh" "$top/build/release-deb"
cp "$top"/build/release-deb/*.deb "$dist/"

echo "== release $version: the Windows zip and installer"
bash "$top/scripts/build-windows.sh" "$top/build/windows"
cp "$top/build/windows/zeb-editor-windows.zip" "$dist/zeb-editor-$version-windows.zip"
cp "$top/build/windows/zeb-editor-$version-setup.exe" "$dist/zeb-editor-$version-setup.exe"

echo "== release $version: the web page"
web=${ZEB_WEB_BUILD_DIR:-$top/build-web}
bash "$top/scripts/build-web.sh" "$web"
# The page's files are the folder a web host needs, which the build leaves
# in site/.
[ -f "$web/site/zeb-editor.html" ] || fail "the web build in $web has no site/zeb-editor.html"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/zeb-editor-$version-web"
cp "$web/site/"* "$stage/zeb-editor-$version-web/"
cp "$top/LICENSE" "$stage/zeb-editor-$version-web/LICENSE.txt"
(cd "$stage" && zip -q -r -X "$dist/zeb-editor-$version-web.zip" "zeb-editor-$version-web")

(cd "$dist" && sha256sum -- zeb-editor[-_]* RELEASE-NOTES.md > SHA256SUMS)
echo "== release $version in $dist:"
(cd "$dist" && ls -l)
