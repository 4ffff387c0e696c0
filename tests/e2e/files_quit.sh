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
echo "quit: all passed"
