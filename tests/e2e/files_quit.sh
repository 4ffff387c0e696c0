#!/usr/bin/env bash
# The quit command end to end: Q with an empty map writes a 3840-byte
# auto.map, shows the German farewell (text dump and standard output), waits
# for Enter and ends with exit code 0.
set -euo pipefail
editor=$1
work=$(mktemp -d)
mkdir "$work/c"  # the drive folder: one given with --drive-c must exist
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
printf '%s' '<Esc>qtschüss<Enter>' > "$work/keys"
set +e
"$editor" --headless --keys "$work/keys" --drive-c "$work/c" --dump-text "$work/text" > "$work/out" 2> "$work/err"
rc=$?
set -e
[ "$rc" -eq 0 ] || fail "quit gave exit $rc"
[ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
auto="$work/c/zeb/zeb/eigene/auto.map"
[ "$(stat -c %s "$auto")" -eq 3840 ] || fail "auto.map is $(stat -c %s "$auto") bytes"
[ "$(tr -d '0 ' < "$auto" | wc -c)" -eq 0 ] || fail "auto.map holds more than zeros and blanks"
[ "$(head -c 4 "$auto")" = "0 0 " ] || fail "auto.map begins $(head -c 4 "$auto")"

cat > "$work/farewell" <<'TEXT'

Danke für das Nutzen des Leveleditors von ZEB

==> Die aktuelle Karte wurde unter auto.map gesichert.
==> Zum Laden einfach im Menü "A" für autosave laden wählen...




Zum Beenden Enter drücken...
tschüss
TEXT
for ((i = 0; i < 14; i++)); do echo; done >> "$work/farewell"
cmp -s "$work/text" "$work/farewell" || { diff "$work/farewell" "$work/text" >&2; fail "exit screen"; }
# Standard output mirrors the console: the same lines, then the typed word.
head -11 "$work/farewell" > "$work/mirror"
cmp -s "$work/out" "$work/mirror" || { diff "$work/mirror" "$work/out" >&2; fail "standard output"; }

# Without Enter the farewell waits: the script runs out (exit 3), the map is saved.
printf '%s' '<Esc>Q' > "$work/keys"
rm -rf "$work/c"
mkdir "$work/c"
set +e
"$editor" --headless --keys "$work/keys" --drive-c "$work/c" > /dev/null 2>&1
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "quit without Enter gave exit $rc"
[ "$(stat -c %s "$auto")" -eq 3840 ] || fail "auto.map after Q without Enter"
# Starting and quitting at once keeps the last run's map as autoalt.map, and
# the exit screen says what it always says.
alt="$work/c/zeb/zeb/eigene/autoalt.map"
python3 -c 'print("5 " * 1920, end="")' > "$work/last"
cp "$work/last" "$auto"
printf '%s' '<Esc>q<Enter>' > "$work/keys"
"$editor" --headless --keys "$work/keys" --drive-c "$work/c" --dump-text "$work/text2" > /dev/null
cmp -s "$alt" "$work/last" || fail "autoalt.map does not hold the last run's map"
[ "$(stat -c %s "$auto")" -eq 3840 ] || fail "auto.map is not the empty map"
sed 's/^tschüss$//' "$work/farewell" > "$work/farewell2"
cmp -s "$work/text2" "$work/farewell2" || { diff "$work/farewell2" "$work/text2" >&2; fail "the exit screen changed with autoalt.map"; }
# Quitting again with the same map keeps autoalt.map as it is; another map
# replaces it with the one auto.map held, and the load list shows it.
"$editor" --headless --keys "$work/keys" --drive-c "$work/c" > /dev/null
cmp -s "$alt" "$work/last" || fail "a quit with the same map replaced autoalt.map"
printf '%s' 'F1<Enter><Space><Esc>q<Enter>' > "$work/keys"
"$editor" --headless --keys "$work/keys" --drive-c "$work/c" > /dev/null
[ "$(stat -c %s "$alt")" -eq 3840 ] || fail "autoalt.map is not the empty map of the quit before"
printf '%s' '<Esc>l<Down><Enter>' > "$work/keys"
set +e
"$editor" --headless --keys "$work/keys" --drive-c "$work/c" --dump-text "$work/list" \
  --dump-screen "$work/list.pgm" > /dev/null 2>&1
set -e
python3 - "$work/list.pgm" <<'PY' || fail "the empty map of autoalt.map was not loaded from the list"
import sys
data = open(sys.argv[1], "rb").read()
pixels = data[len(data) - 640 * 480:]
# Cell (0, 0) holds type 1 in auto.map, nothing in autoalt.map: its inside
# is black once the second entry is loaded.
sys.exit(0 if all(pixels[y * 640 + x] == 0 for y in range(2, 9) for x in range(2, 9)) else 1)
PY
# An auto.map that is a folder: the quit fails and says so, and the kept
# autoalt.map stays as it was.
cp "$work/last" "$alt"
rm -f "$auto"
mkdir "$auto"
printf '%s' '<Esc>q<Enter>' > "$work/keys"
set +e
"$editor" --headless --keys "$work/keys" --drive-c "$work/c" > /dev/null 2> "$work/err"
rc=$?
set -e
[ "$rc" -eq 1 ] || fail "quit onto a folder named auto.map gave exit $rc"
grep -q 'cannot save c:\\zeb\\zeb\\eigene\\auto.map (.*): Is a directory$' "$work/err" ||
  fail "quit onto a folder: $(cat "$work/err")"
cmp -s "$alt" "$work/last" || fail "a quit onto a folder named auto.map replaced autoalt.map"
echo "quit: all passed"
