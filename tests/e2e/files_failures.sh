#!/usr/bin/env bash
# Saves that fail, end to end: an existing map is kept byte for byte, S shows
# "Fehler: Karte wurde nicht gespeichert!" on the prompt line, and Q says so on
# the exit screen and ends with exit code 1; each failure is also one line on
# standard error with the DOS path, the host path and the reason. The causes: a file where the maps
# folder should be, a read-only maps folder (run as an unprivileged user when
# the test runs as root, since root may write anywhere), and a full disk (a
# small tmpfs in a mount namespace of its own, where the machine allows one).
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
source "$src/tests/e2e/lib/maps.bash"
io="$work/io"  # the editor's files, where an unprivileged run can write them
# The exit screen of a failed autosave, and the S message on the screen dump.
expect_failed_quit() {
  [ "$rc" -eq 1 ] || fail "$1: quit gave exit $rc"
  grep -qx '==> FEHLER: Die Karte konnte nicht unter auto.map gesichert werden!' "$work/io/text" ||
    fail "$1: exit screen: $(cat "$work/io/text")"
  if grep -q 'gesichert\.$' "$work/io/text"; then fail "$1: exit screen claims the map was saved"; fi
}
expect_save_message() {
  [ "$rc" -eq 3 ] || fail "$1: exit $rc"
  python3 - "$work/io/screen.pgm" "$src" <<'PY' || fail "$1: no message on the prompt line"
import sys
sys.path.insert(0, sys.argv[2] + "/tests/e2e/lib")
import pgm
p = pgm.load(sys.argv[1])
# 38 characters in light red from x = 150; the rest of the prompt line black.
red = sum(pgm.pixel(p, x, y) == 12 for y in range(325, 334) for x in range(150, 454))
rest = [(x, y, 0) for y in range(325, 334) for x in range(454, 623)]
if red < 100:
    sys.exit(f"only {red} light red pixels")
pgm.expect(p, rest)
PY
}
{ printf '3 0 12 '; zeros 1917; } > "$work/old"
mkdir -p "$work/io"
chmod 755 "$work"
chmod 777 "$work/io"

# A file in the maps folder's place: the start-up says so and goes on, every
# save fails.
drive="$work/c"
mkdir -p "$drive/zeb/zeb"
: > "$drive/zeb/zeb/eigene"
no_folder="zeb-editor: cannot make the maps folder c:\\zeb\\zeb\\eigene\\ ($drive/zeb/zeb/eigene): Not a directory"
expect_err="$no_folder
$(cannot_save lev1.map "$drive/zeb/zeb/eigene/lev1.map" "Not a directory")"
run "$drive" 'F1<Enter><Space><Esc>slev1<Enter>' --dump-screen "$work/io/screen.pgm"
expect_save_message "folder is a file"
expect_err="$no_folder
$(cannot_save auto.map "$drive/zeb/zeb/eigene/auto.map" "Not a directory")"
run "$drive" '<Esc>q<Enter>' --dump-text "$work/io/text"
expect_failed_quit "folder is a file"
[ ! -s "$drive/zeb/zeb/eigene" ] || fail "the file in the folder's place was written"

# A name DOS rejects, or a device's name (DOS would open the device), fails the
# same way and creates nothing.
drive="$work/names"
mkdir "$drive"
for name in 'a:b' '?' con NUL Aux prn com1 LPT9; do
  expect_err=$(cannot_save "$name.map" "" "not a name DOS accepts")
  run "$drive" "<Esc>s$name<Enter>" --dump-screen "$work/io/screen.pgm"
  expect_save_message "$name"
done
# Names that only begin like a device are maps like any other.
expect_err=""
run "$drive" '<Esc>scom<Enter><Esc>scom10<Enter><Esc>sconx<Enter><Esc>slpt0<Enter>'
[ "$(ls "$drive/zeb/zeb/eigene" | tr '\n' ' ')" = "com.map com10.map conx.map lpt0.map " ] ||
  fail "names beside the devices: $(ls -A "$drive/zeb/zeb/eigene")"

# A read-only maps folder holding lev1.map and auto.map.
drive="$work/ro"
maps="$drive/zeb/zeb/eigene"
mkdir -p "$maps"
cp "$work/old" "$maps/lev1.map"
cp "$work/old" "$maps/auto.map"
chmod -R a+rX "$drive"
chmod 555 "$maps"
as_user=$(unprivileged_prefix)
if [ "$as_user" = none ]; then
  skip "read-only folder: running as root without setpriv"
else
  expect_err=$(cannot_save lev1.map "$maps/lev1.map" "Permission denied")
  run "$drive" '<Esc>N<Esc>slev1<Enter>' --dump-screen "$work/io/screen.pgm"
  expect_save_message "read-only folder"
  # auto.map holds another map: keeping it as autoalt.map fails first.
  expect_err=$(cannot_keep "$maps/autoalt.map" "Permission denied")
  run "$drive" '<Esc>N<Esc>q<Enter>' --dump-text "$work/io/text"
  expect_failed_quit "read-only folder"
  expect_err=""
  cmp -s "$maps/lev1.map" "$work/old" || fail "read-only folder: lev1.map changed"
  cmp -s "$maps/auto.map" "$work/old" || fail "read-only folder: auto.map changed"
  [ "$(ls -A "$maps" | tr '\n' ' ')" = "auto.map lev1.map " ] || fail "read-only folder: $(ls -A "$maps")"
fi
as_user=""

# A full disk: the maps folder on a 64 KiB tmpfs, filled up.
drive="$work/full"
maps="$drive/zeb/zeb/eigene"
mkdir -p "$maps"
export editor work maps drive src
export -f run fail expect_failed_quit expect_save_message cannot_save cannot_keep
if unshare -m --propagation private true 2> /dev/null; then
  unshare -m --propagation private bash -euo pipefail -c '
    mount -t tmpfs -o size=64k tmpfs "$maps"
    cp "$work/old" "$maps/lev1.map"
    cp "$work/old" "$maps/auto.map"
    cat /dev/zero > "$maps/.filler" 2> /dev/null || true
    expect_err=$(cannot_save lev1.map "$maps/lev1.map" "No space left on device")
    run "$drive" "<Esc>N<Esc>slev1<Enter>" --dump-screen "$work/io/screen.pgm"
    expect_save_message "full disk"
    expect_err=$(cannot_keep "$maps/autoalt.map" "No space left on device")
    run "$drive" "<Esc>N<Esc>q<Enter>" --dump-text "$work/io/text"
    expect_failed_quit "full disk"
    cmp -s "$maps/lev1.map" "$work/old" || fail "full disk: lev1.map changed"
    cmp -s "$maps/auto.map" "$work/old" || fail "full disk: auto.map changed"
    [ "$(ls -A "$maps" | tr "\n" " ")" = ".filler auto.map lev1.map " ] || fail "full disk: $(ls -A "$maps")"
  '
else
  skip "full disk: no mount namespace on this machine"
fi
end_of_cases
echo "failed saves: all passed"
