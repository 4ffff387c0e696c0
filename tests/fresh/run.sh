#!/usr/bin/env bash
# A release, and the README's commands on a fresh Debian machine:
#
#   1. scripts/release.sh makes every download into OUT_DIR/dist; their
#      checksums hold; the source tarball holds exactly the source's files;
#      the Windows zip and the web page's zip unpack and hold what they must;
#      under Wine (when the machine has it) the zip's programs run, and the
#      installer installs the same files silently, with the Start menu entry
#      and the entry in the list of programs, whose programs run, and its
#      uninstaller removes them all again.
#   2. A minimal Debian of the machine's own release, made with debootstrap
#      from the machine's own apt sources, gets the source tarball unpacked in
#      /root (no .git, no git, no sudo, no UTF-8 locale, an environment of
#      PATH and HOME alone, standard input closed, nothing but /proc mounted
#      in it, no namespace of its own; of this machine it has the apt
#      sources, the name server and the certificate authorities this
#      machine adds to Debian's, which its network may need). In it, as a
#      new player would:
#        bash scripts/run.sh --version       the README's start command
#        bash scripts/build-deb.sh           the README's first install command
#        apt install ./build/deb/*.deb       (as root, so without sudo), and
#                                            the installed programs run, with
#                                            the README's headless first step;
#      then the test command's own stages as scripts/test.sh runs them:
#      installing its packages, the formatting, the release build and all
#      its tests, and the packaging tests. Left out, for the time a 2-core
#      machine has: the AddressSanitizer build, the Windows build under
#      Wine, the headless-only build and the fuzzers; they run outside, in
#      the test command itself, from the same files. ZEB_FRESH_ALL=1 runs the
#      whole of scripts/test.sh in the fresh machine instead.
#
#   bash tests/fresh/run.sh [OUT_DIR]          default build/fresh
#
# The bare Debian (debootstrap's minbase) is kept below
# ${ZEB_CACHE_DIR:-~/.cache/zeb-editor}/fresh/KEY, KEY a hash of the release,
# the machine's apt sources, debootstrap's version and the recipe, and made
# again when older than a week; each run works on a copy of it, so every run starts from
# the same fresh machine. The Debian packages apt downloads in it are kept in
# the cache too and linked into the next run's apt cache, so apt installs
# from them instead of downloading them again (apt checks them as it would
# its own downloads).
#
# Exit codes: 0 passed, 1 failed (the step is named, with its log's end),
# 77 skipped: the machine cannot make a chroot at all (not root, or chroot
# refused).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$top/build/fresh}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "SKIP: $*" >&2
  exit 77
}
started=$SECONDS

[ "$(id -u)" -eq 0 ] || skip "making a chroot needs root"
chroot / true 2> /dev/null || skip "this machine refuses chroot (no CAP_SYS_CHROOT)"
command -v debootstrap > /dev/null || bash "$top/scripts/install-deps.sh" debootstrap

version=$(head -n 1 "$top/VERSION")
mkdir -p "$out"
out=$(cd "$out" && pwd)
logs=$out/logs
rm -rf "$logs"
mkdir -p "$logs"

# --- 1. the release ---------------------------------------------------------
dist=$out/dist
echo "fresh: scripts/release.sh (log: $logs/release.log)"
bash "$top/scripts/release.sh" "$dist" > "$logs/release.log" 2>&1 || {
  tail -n 40 "$logs/release.log" >&2
  fail "scripts/release.sh failed; see $logs/release.log"
}
echo "fresh: the release made in $((SECONDS - started)) s"
tarball=$dist/zeb-editor-$version.tar.gz
windows_zip=$dist/zeb-editor-$version-windows.zip
installer=$dist/zeb-editor-$version-setup.exe
web_zip=$dist/zeb-editor-$version-web.zip
debs=("$dist"/zeb-editor_"$version"_*.deb)
for file in "$tarball" "$windows_zip" "$installer" "$web_zip" "${debs[0]}" "$dist/RELEASE-NOTES.md" "$dist/SHA256SUMS"; do
  [ -s "$file" ] || fail "the release lacks ${file##*/}"
done
[ "${#debs[@]}" -eq 1 ] || fail "the release holds ${#debs[@]} Debian packages"
[ "$(ls "$dist" | wc -l)" -eq 7 ] || fail "the release holds other files: $(ls "$dist")"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the release"
[ "$(wc -l < "$dist/SHA256SUMS")" -eq 6 ] || fail "SHA256SUMS does not name each download"
grep -qF "## [$version]" "$top/CHANGELOG.md" || fail "CHANGELOG.md has no section $version"

# The tarball: one folder, exactly the source's files; listed by git and
# without it, the source's files are the same.
work=$(mktemp -d)
root=""
cleanup() {
  if [ -n "$root" ] && mountpoint -q "$root/proc"; then umount "$root/proc"; fi
  rm -rf "$work"
}
trap cleanup EXIT
tar -tzf "$tarball" | sed '/\/$/d' | LC_ALL=C sort > "$work/tarball.list"
bash "$top/scripts/source-files.sh" | tr '\0' '\n' | sed "s|^|zeb-editor-$version/|" |
  LC_ALL=C sort > "$work/source.list"
diff "$work/source.list" "$work/tarball.list" > "$work/diff" ||
  fail "the tarball does not hold the source's files (- missing, + more): $(cat "$work/diff")"
! grep -q "^zeb-editor-$version/\.git\(/\|$\)" "$work/tarball.list" || fail "the tarball holds git's files"
if command -v git > /dev/null && git -C "$top" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  ZEB_SOURCE_FILES_BY=find bash "$top/scripts/source-files.sh" | tr '\0' '\n' |
    sed "s|^|zeb-editor-$version/|" | LC_ALL=C sort > "$work/found.list"
  diff "$work/source.list" "$work/found.list" > "$work/diff" ||
    fail "without git the source's files would be others (- git's, + found): $(cat "$work/diff")"
fi
echo "fresh: the tarball holds the $(wc -l < "$work/tarball.list") source files"

# The Windows zip: the programs, SDL2.dll, the README and the licences; under
# Wine the programs tell the version.
mkdir "$work/windows"
unzip -q "$windows_zip" -d "$work/windows"
windows=$work/windows/zeb-editor-$version
for file in zeb-editor.exe zebmap.exe SDL2.dll README.txt LICENSE.txt licenses/libsdl2.txt; do
  [ -s "$windows/$file" ] || fail "the Windows zip lacks zeb-editor-$version/$file"
done
if command -v wine > /dev/null; then
  export WINEPREFIX=$work/wine WINEDEBUG=-all
  said=$(wine "$windows/zebmap.exe" --version 2> /dev/null | tr -d '\r') || true
  [ "$said" = "zebmap $version" ] || fail "the zip's zebmap.exe --version says '$said'"
  wine "$installer" /S '/D=C:\zeb-install' 2> /dev/null || fail "the installer ended with $?"
  installed=$WINEPREFIX/drive_c/zeb-install
  (cd "$windows" && find . -type f | LC_ALL=C sort) > "$work/zip.files"
  (cd "$installed" && find . -type f ! -name uninstall.exe | LC_ALL=C sort) > "$work/installed.files"
  diff "$work/zip.files" "$work/installed.files" > "$work/diff" ||
    fail "the installer installs other files than the zip holds (- zip, + installed): $(cat "$work/diff")"
  for file in $(cat "$work/zip.files"); do
    cmp -s "$windows/$file" "$installed/$file" || fail "the installer's $file is not the zip's"
  done
  said=$(wine 'C:\zeb-install\zebmap.exe' --version 2> /dev/null | tr -d '\r') || true
  [ "$said" = "zebmap $version" ] || fail "the installed zebmap.exe --version says '$said'"
  uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\zeb-editor'
  wine reg query "$uninstall_key" /v UninstallString 2> /dev/null | grep -qF 'C:\zeb-install\uninstall.exe' ||
    fail "the installer adds no entry to the list of programs"
  shortcut=$(find "$WINEPREFIX/drive_c/users" -name 'ZEB Leveleditor.lnk') || true
  [ -n "$shortcut" ] || fail "the installer adds no Start menu entry"
  # _?= runs the uninstaller where it is, to its end; it then keeps itself.
  wine 'C:\zeb-install\uninstall.exe' /S '_?=C:\zeb-install' 2> /dev/null || fail "the uninstaller ended with $?"
  left=$(cd "$installed" && find . -mindepth 1 ! -name uninstall.exe)
  [ -z "$left" ] || fail "the uninstaller leaves $left"
  [ ! -e "$shortcut" ] || fail "the uninstaller leaves the Start menu entry"
  ! wine reg query "$uninstall_key" > /dev/null 2>&1 || fail "the uninstaller leaves its entry in the list of programs"
  wineserver -k 2> /dev/null || true
  unset WINEPREFIX
  echo "fresh: the Windows zip unpacks and runs; the installer installs it, runs, and uninstalls"
else
  echo "fresh: the Windows zip unpacks (no Wine here to run it or the installer)"
fi

# The web page's zip: the files its service worker keeps, each as the
# tested build made it, and nothing the page loads is missing.
mkdir "$work/web"
unzip -q "$web_zip" -d "$work/web"
page=$work/web/zeb-editor-$version-web
web_build=${ZEB_WEB_BUILD_DIR:-$top/build-web}
for file in zeb-editor.html zeb-editor.js zeb-editor.wasm zeb-sw.js zeb-editor.webmanifest LICENSE.txt; do
  [ -s "$page/$file" ] || fail "the web zip lacks $file"
done
for file in "$page"/*; do
  name=${file##*/}
  [ "$name" = LICENSE.txt ] || cmp -s "$file" "$web_build/site/$name" ||
    fail "the web zip's $name is not the build's"
done
for loaded in $(grep -o '\(src\|href\)="[^":]*"' "$page/zeb-editor.html" | sed 's/^[a-z]*="\(.*\)"$/\1/'); do
  [ -e "$page/$loaded" ] || fail "the web zip lacks $loaded, which zeb-editor.html loads"
done
echo "fresh: the web zip holds the page as built and tested"

# --- 2. the fresh machine ---------------------------------------------------
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
# The machine's Debian mirror: the first URI its apt sources give.
mirror=$( { sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2> /dev/null
  sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\).*/\2/p' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2> /dev/null; } |
  tr ' ' '\n' | grep -v security | head -n 1) || true
[ -n "$mirror" ] || fail "found no Debian mirror in this machine's apt sources"
cache=${ZEB_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zeb-editor}/fresh
# What the bare machine is made of; base_recipe names how it is made, and
# changes with the lines that make it below.
base_recipe="debootstrap minbase, the machine's apt sources copied, 1"
key=$( { printf '%s\n' "$codename" "$mirror" "$(debootstrap --version)" "$base_recipe"
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2> /dev/null || true
} | sha256sum | cut -c1-16)
base=$cache/$key
mkdir -p "$cache/archives"
exec 9> "$cache/.lock"
flock 9
if [ -f "$base/made" ] && [ -z "$(find "$base/made" -mtime +7)" ]; then
  echo "fresh: the bare $codename of $(cat "$base/made") ($base)"
else
  rm -rf "$cache"/.making "$base"
  step_start=$SECONDS
  echo "fresh: making a bare $codename with debootstrap from $mirror (log: $logs/debootstrap.log)"
  debootstrap --variant=minbase "$codename" "$cache/.making/root" "$mirror" \
    > "$logs/debootstrap.log" 2>&1 || {
    tail -n 20 "$logs/debootstrap.log" >&2
    fail "debootstrap failed; see $logs/debootstrap.log"
  }
  # The machine's own apt sources, and its name server.
  rm -f "$cache/.making/root/etc/apt/sources.list"
  cp /etc/apt/sources.list "$cache/.making/root/etc/apt/" 2> /dev/null || true
  cp /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
    "$cache/.making/root/etc/apt/sources.list.d/" 2> /dev/null || true
  chroot "$cache/.making/root" dpkg-query -W > "$cache/.making/versions.txt"
  date -u +%Y-%m-%d > "$cache/.making/made"
  mv "$cache/.making" "$base"
  echo "fresh: made in $((SECONDS - step_start)) s"
fi
# Other keys' machines are of another recipe or mirror.
find "$cache" -mindepth 1 -maxdepth 1 -type d ! -name archives ! -name "$key" -exec rm -rf {} +

# A run that was killed may have left its /proc mounted.
if mountpoint -q "$out/machine/proc" 2> /dev/null; then umount "$out/machine/proc"; fi
rm -rf --one-file-system "$out/machine"
cp -a "$base/root" "$out/machine"
root=$out/machine
# The machine's network as it is here: its name server, and the certificate
# authorities it trusts beyond Debian's (a proxy's, say), for the
# ca-certificates package to take in when installed, and for npm.
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/usr/local/share/ca-certificates"
cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/" 2> /dev/null || true
[ ! -f /etc/npmrc ] || cp /etc/npmrc "$root/etc/npmrc"
find "$cache/archives" -name '*.deb' -exec ln -f {} "$root/var/cache/apt/archives/" \;
mount -t proc proc "$root/proc" || echo "fresh: cannot mount /proc in the machine; what needs it fails"
tar -C "$root/root" -xzf "$tarball"
inside=/root/zeb-editor-$version

# in_machine NAME COMMAND: runs COMMAND with bash -e in the source folder of
# the machine, with nothing but PATH and HOME set, its output into NAME's log.
in_machine() {
  local name=$1 command=$2 step_start=$SECONDS
  echo "fresh: in the machine: ${command%%$'\n'*} (log: $logs/$name.log)"
  chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root /bin/bash -e -c "cd $inside && $command" < /dev/null > "$logs/$name.log" 2>&1 || {
    tail -n 40 "$logs/$name.log" >&2
    fail "in the fresh machine, '$command' failed; see $logs/$name.log"
  }
  echo "fresh: $name passed in $((SECONDS - step_start)) s"
}

# Keeps the packages apt downloaded for the next run, those of this run only.
keep_packages() {
  find "$cache/archives" -name '*.deb' -delete
  find "$root/var/cache/apt/archives" -maxdepth 1 -name '*.deb' -exec ln -f {} "$cache/archives/" \;
}
trap 'keep_packages; cleanup' EXIT

for tool in git sudo; do
  ! chroot "$root" sh -c "command -v $tool" > /dev/null || fail "the fresh machine has $tool"
done
in_machine run 'bash scripts/run.sh --version'
[ "$(tail -n 1 "$logs/run.log")" = "zeb-editor $version" ] ||
  fail "scripts/run.sh --version ended '$(tail -n 1 "$logs/run.log")'"
in_machine build-deb 'bash scripts/build-deb.sh'
in_machine install 'apt install -y ./build/deb/*.deb'
in_machine installed "[ \"\$(zeb-editor --version)\" = 'zeb-editor $version' ]
  [ \"\$(zebmap --version)\" = 'zebmap $version' ]
  cd \"\$(mktemp -d)\" && mkdir -p try-drive && status=0
  zeb-editor --headless --keys $inside/tests/docs/keys/1-choose.keys --drive-c try-drive --seed 1 --dump-screen step1.png || status=\$?
  [ \$status -eq 3 ] && [ -s step1.png ]
  zebmap --help > /dev/null"
if [ "${ZEB_FRESH_ALL:-}" = 1 ]; then
  in_machine test 'bash scripts/test.sh'
else
  in_machine install-deps 'bash scripts/install-deps.sh'
  in_machine formatting 'bash scripts/check-format.sh'
  in_machine release-build 'cmake --preset release -DZEB_WERROR=ON > /dev/null && cmake --build build/release -j"$(nproc)"'
  in_machine release-tests 'ctest --test-dir build/release --output-on-failure -j"$(nproc)"'
  in_machine packaging 'bash tests/packaging/packaging.sh build/release build/deb'
fi
# A machine that passed is of no more use (one that failed stays, to look
# into); the downloads it kept are in the cache.
keep_packages
umount "$root/proc"
rm -rf --one-file-system "$root"
root=""
trap cleanup EXIT
echo "fresh: the release and the README's commands on a fresh $codename passed in $((SECONDS - started)) s"
