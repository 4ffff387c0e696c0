#!/usr/bin/env bash
# Faults injected under saving, end to end. Each time the maps already on
# disk stay byte for byte as they were, no temporary file is left behind, S
# shows its error on the prompt line and Q ends with exit code 1:
#   - a read-only file system: the maps folder on a tmpfs remounted read-only,
#     which stops root too (permission bits do not);
#   - the maps folder removed while the editor runs and saves;
#   - a file system that fills up in the middle of a save: the largest map
#     (13440 bytes) written to a tmpfs with 8 KiB left, so the first blocks
#     reach the disk and a later one does not.
# The mounts live in a mount namespace of their own (unshare), so nothing
# stays mounted when the test ends. Without one, the read-only case uses a
# folder without write permission, which stops an ordinary user (root is
# stopped by neither: the case is skipped), and the full disk is skipped.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2> /dev/null; rm -rf "$work"' EXIT
source "$src/tests/e2e/lib/maps.bash"
map_of '[3, 0, 12] + [0] * 1917' > "$work/old"
map_of '[-32768] * 1920' > "$work/largest"
# S failed: exit 3 at the end of the keys, the message in light red at (150, 325).
expect_save_error() {
  [ "$rc" -eq 3 ] || fail "$1: exit $rc"
  python3 - "$work/screen.pgm" "$src" <<'PY' || fail "$1: no error on the prompt line"
import sys
sys.path.insert(0, sys.argv[2] + "/tests/e2e/lib")
import pgm
p = pgm.load(sys.argv[1])
red = sum(pgm.pixel(p, x, y) == 12 for y in range(325, 334) for x in range(150, 454))
sys.exit(0 if red >= 100 else f"{red} light red pixels")
PY
}
expect_quit_error() {
  [ "$rc" -eq 1 ] || fail "$1: quit gave exit $rc"
  grep -q 'FEHLER: Die Karte konnte nicht unter auto.map gesichert werden!' "$work/out" ||
    fail "$1: the exit screen does not report the failed autosave"
}
# The folder holds exactly these names (temporary files start with a dot).
expect_files() {
  local found
  found=$(ls -A "$2" | tr '\n' ' ')
  [ "$found" = "$3" ] || fail "$1: folder holds '$found', expected '$3'"
}
in_namespace() { [ "$(id -u)" -eq 0 ] && unshare -m --propagation private true 2> /dev/null; }
export editor src work
export -f run fail expect_save_error expect_quit_error expect_files cannot_save cannot_keep

# Read-only: lev1.map and auto.map on a file system mounted read-only.
drive="$work/ro"
maps="$drive/zeb/zeb/eigene"
mkdir -p "$maps"
export drive maps
read_only_case='
  cp "$work/old" "$maps/lev1.map"
  cp "$work/old" "$maps/auto.map"
  make_read_only
  expect_err=$(cannot_save lev1.map "$maps/lev1.map" "$read_only_reason")
  run "$drive" "F1<Enter><Space><Esc>slev1<Enter>" --dump-screen "$work/screen.pgm"
  expect_save_error "read-only"
  # auto.map holds another map: keeping it as autoalt.map fails first.
  expect_err=$(cannot_keep "$maps/autoalt.map" "$read_only_reason")
  run "$drive" "F1<Enter><Space><Esc>q<Enter>"
  expect_quit_error "read-only"
  expect_err=""
  cmp -s "$maps/lev1.map" "$work/old" || fail "read-only: lev1.map changed"
  cmp -s "$maps/auto.map" "$work/old" || fail "read-only: auto.map changed"
  expect_files "read-only" "$maps" "auto.map lev1.map "
  make_writable
  run "$drive" "F1<Enter><Space><Esc>q<Enter>"
  [ "$rc" -eq 0 ] || fail "read-only: once writable again, quit gave exit $rc"
  cmp -s "$maps/auto.map" "$work/old" && fail "read-only: once writable again, nothing was saved"
  true
'
if in_namespace; then
  unshare -m --propagation private bash -euo pipefail -c "
    read_only_reason=\"Read-only file system\"
    make_read_only() { mount -o remount,ro \"\$maps\"; }
    make_writable() { mount -o remount,rw \"\$maps\"; }
    mount -t tmpfs -o size=256k tmpfs \"\$maps\"
    $read_only_case"
  echo "read-only: a read-only tmpfs"
elif [ "$(id -u)" -eq 0 ]; then
  skip "read-only: root, and no mount namespace for a read-only tmpfs"
else
  bash -euo pipefail -c "
    read_only_reason=\"Permission denied\"
    make_read_only() { chmod a-w \"\$maps\"; }
    make_writable() { chmod u+w \"\$maps\"; }
    $read_only_case"
  echo "read-only: a folder without write permission"
fi

# The maps folder removed while the editor saves in a loop: the saves after it
# fail, the editor goes on to the end and Q reports the lost autosave.
drive="$work/gone"
maps="$drive/zeb/zeb/eigene"
mkdir -p "$maps"
cp "$work/old" "$maps/lev1.map"
{
  printf 'F5<Enter><Space>'
  for ((i = 0; i < 1500; i++)); do printf '<Esc>slev1<Enter><Right><Space>'; done
  printf '<Esc>q<Enter>'
} > "$work/keys"
"$editor" --headless --keys "$work/keys" --drive-c "$drive" > "$work/out" 2> "$work/err" &
pid=$!
for ((i = 0; i < 500; i++)); do
  [ -s "$maps/lev1.map" ] && ! cmp -s "$maps/lev1.map" "$work/old" && break
  sleep 0.01
done
kill -0 "$pid" 2> /dev/null || fail "missing folder: the editor ended before the folder could be removed"
# Moved away in one step and then deleted, so that a save under way cannot
# put a new file into the folder while it is being emptied.
mv "$maps" "$drive/zeb/zeb/removed"
rm -rf "$drive/zeb/zeb/removed"
set +e
wait "$pid"
rc=$?
set -e
expect_quit_error "missing folder"
grep -qxF "$(cannot_save auto.map "$maps/auto.map" "No such file or directory")" "$work/err" ||
  fail "missing folder: no line for the lost autosave: $(tail -n 3 "$work/err")"
[ ! -e "$maps" ] || fail "missing folder: the folder came back: $(ls -A "$maps")"
echo "missing folder: removed while saving"

# A file system that fills up inside a save of the largest map.
drive="$work/full"
maps="$drive/zeb/zeb/eigene"
mkdir -p "$maps"
export drive maps
full_case='
  cp "$work/largest" "$maps/big.map"
  cp "$work/old" "$maps/lev1.map"
  leave_8k
  expect_err=$(cannot_save lev1.map "$maps/lev1.map" "No space left on device")
  run "$drive" "<Esc>l<Enter><Esc>slev1<Enter>" --dump-screen "$work/screen.pgm"
  expect_save_error "full disk"
  expect_err=$(cannot_save auto.map "$maps/auto.map" "No space left on device")
  run "$drive" "<Esc>l<Enter><Esc>q<Enter>"
  expect_quit_error "full disk"
  expect_err=""
  cmp -s "$maps/lev1.map" "$work/old" || fail "full disk: lev1.map changed"
  cmp -s "$maps/big.map" "$work/largest" || fail "full disk: big.map changed"
  expect_files "full disk" "$maps" "$(ls -A "$maps" | grep "^\.filler" | tr "\n" " ")big.map lev1.map "
  give_room
  run "$drive" "<Esc>l<Enter><Esc>slev1<Enter><Esc>q<Enter>"
  [ "$rc" -eq 0 ] || fail "full disk: with room again, quit gave exit $rc"
  cmp -s "$maps/lev1.map" "$work/largest" || fail "full disk: with room again, lev1.map is not the largest map"
  cmp -s "$maps/auto.map" "$work/largest" || fail "full disk: with room again, auto.map is not the largest map"
'
if in_namespace; then
  unshare -m --propagation private bash -euo pipefail -c "
    leave_8k() {
      cat /dev/zero > \"\$maps/.filler\" 2> /dev/null || true
      truncate -s -8K \"\$maps/.filler\"
    }
    give_room() { rm -f \"\$maps/.filler\"; }
    mount -t tmpfs -o size=64k tmpfs \"\$maps\"
    $full_case"
  echo "full disk: a 64 KiB tmpfs with 8 KiB left"
else
  skip "full disk: no mount namespace for a small tmpfs (it needs root)"
fi
end_of_cases
echo "fault injection on saving: all passed"
