#!/usr/bin/env bash
# The Debian package: scripts/build-deb.sh builds it into OUT_DIR (default
# build/deb); lintian --pedantic reports no error and no warning; it holds
# exactly the files of an install under /usr, with its copyright and
# changelog; and, unpacked with dpkg -x and never installed, its zeb-editor
# --version, --help and zebmap --version run and tell the package's version,
# its desktop entry and metainfo validate, its man pages render without
# warnings and cover the README, its icons are the editor's drawing and its
# completions complete. The package's build dependencies name every package
# that the normal build needs (scripts/install-deps.sh build), and dpkg's
# tools build it without a warning.
#   bash tests/packaging/deb.sh [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$top/build/deb}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# shellcheck source=tests/packaging/lib.bash
source "$top/tests/packaging/lib.bash"

# Every package of the normal build is a build dependency of the package
# (build-essential is one for every Debian package).
build_packages=$(sed -n '/^build_packages=(/,/^)/p' "$top/scripts/install-deps.sh" |
  sed -e 's/#.*//' -e 's/build_packages=(//' -e 's/)//' | tr -s ' \n' '\n' | sed '/^$/d')
[ -n "$build_packages" ] || fail "found no build_packages in scripts/install-deps.sh"
build_depends=$(sed -n '/^Build-Depends:/,/^[A-Z][-A-Za-z]*:/p' "$top/packaging/debian/control" |
  sed -e 's/^Build-Depends://' -e '/^[A-Z][-A-Za-z]*:/d' -e 's/([^)]*)//g' | tr ',' '\n' |
  sed 's/[[:space:]]//g' | sed '/^$/d')
for package in $build_packages; do
  [ "$package" = build-essential ] && continue
  grep -qx "$package" <<< "$build_depends" ||
    fail "$package, which the build needs, is no Build-Depends of packaging/debian/control"
done

started=$SECONDS
bash "$top/scripts/build-deb.sh" "$out"
out=$(cd "$out" && pwd)
echo "deb: built in $((SECONDS - started)) s"
# The package tools warn of nothing: not of the options the script gives
# them (DEB_BUILD_OPTIONS), nor of unmet build dependencies.
if grep -E '^dpkg-[a-z]+: warning' "$out/build.log"; then
  fail "dpkg's tools warn while building the package (in $out/build.log)"
fi

version=$(head -n 1 "$top/VERSION")
debs=("$out"/*.deb)
[ "${#debs[@]}" -eq 1 ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = zeb-editor ] || fail "the package is not named zeb-editor"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

# Its findings go to standard output; as root it says so on standard error.
set +e
lintian --pedantic --info --display-experimental --fail-on error,warning "$out"/*.changes \
  > "$out/lintian.txt" 2> "$out/lintian.err"
status=$?
set -e
if [ "$status" -ne 0 ] || grep -E '^[EW]: ' "$out/lintian.txt"; then
  cat "$out/lintian.txt" "$out/lintian.err" >&2
  fail "lintian ended with $status, reporting errors or warnings"
fi
if [ -s "$out/lintian.txt" ]; then
  echo "deb: lintian's other remarks:"
  cat "$out/lintian.txt"
fi
echo "deb: lintian --pedantic: no error, no warning"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg -x "$deb" "$work/root"
check_file_list "$work/root/usr" .gz share/doc/zeb-editor/copyright share/doc/zeb-editor/changelog.gz
[ "$(ls -A "$work/root")" = usr ] || fail "the package holds more than usr/: $(ls -A "$work/root")"
echo "deb: the files of an install under /usr"

bin=$work/root/usr/bin
if ldd "$bin/zeb-editor" "$bin/zebmap" | grep 'not found'; then
  fail "the packaged programs miss libraries"
fi
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
unset ZEB_DRIVE_C
mkdir "$HOME"
[ "$("$bin/zeb-editor" --version)" = "zeb-editor $version" ] ||
  fail "zeb-editor --version says '$("$bin/zeb-editor" --version)'"
"$bin/zeb-editor" --help > "$work/help" || fail "zeb-editor --help ended with $?"
[ "$(head -n 1 "$work/help")" = "Usage: zeb-editor [OPTION]... [MAP-FILE]" ] ||
  fail "zeb-editor --help begins '$(head -n 1 "$work/help")'"
grep -qF -- "--drive-c" "$work/help" || fail "zeb-editor --help names no --drive-c"
[ "$("$bin/zebmap" --version)" = "zebmap $version" ] ||
  fail "zebmap --version says '$("$bin/zebmap" --version)'"
echo "deb: the packaged zeb-editor --version, --help and zebmap --version work"

check_desktop_files "$work/root" /usr
check_man_pages "$work/root/usr/share/man/man1" "$bin/zeb-editor" "$bin/zebmap"
build_tree=$out/src/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)
check_icons "$work/root/usr/share/icons/hicolor" "$bin/zebmap" "$build_tree/tools/zeb-icons"
bash "$top/tests/packaging/completion.sh" "$work/root/usr"
echo "deb: desktop entry, metainfo, man pages, icons and completions of the package are right"
echo "deb: $(basename "$deb") passed in $((SECONDS - started)) s"
