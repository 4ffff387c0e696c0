#!/usr/bin/env bash
# The headless editor end to end: key scripts through the real binary, exit
# codes, the console mirror on standard output, and the screen dump.
set -euo pipefail
editor=$1
src=$2
work=$(mktemp -d)
mkdir "$work/c"  # the drive folder: one given with --drive-c must exist
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() {  # run KEYS [options...]: sets rc, out, err
  printf '%s' "$1" > "$work/keys"
  shift
  set +e
  "$editor" --headless --keys "$work/keys" --drive-c "$work/c" "$@" > "$work/out" 2> "$work/err"
  rc=$?
  set -e
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# Moves with arrows and capital letters; F with a number; the script runs out: exit 3.
run 'MM<Down>PF7<Enter>hkpm' --dump-screen "$work/a.pgm" --seed 5
[ "$rc" -eq 3 ] || fail "script end gave exit $rc"
[ "$err" = "zeb-editor: the key script ran out" ] || fail "unexpected stderr: $err"
python3 - "$work/a.pgm" "$src" <<'PY'
import sys
sys.path.insert(0, sys.argv[2] + "/tests/e2e/lib")
import pgm
p = pgm.load(sys.argv[1])
# Cursor frame on cell (2, 2): white outline 20..30 x 20..30, black inside.
frame = [(x, 20, 15) for x in range(20, 31)] + [(20, y, 15) for y in range(20, 31)]
frame += [(30, y, 15) for y in range(20, 31)] + [(x, 30, 15) for x in range(20, 31)]
pgm.expect(p, frame + [(25, 25, 0), (0, 0, 0), (10, 10, 0)])
# The prompt line was wiped after the number was taken.
pgm.expect(p, [(x, y, 0) for y in range(325, 336) for x in range(0, 640, 7)])
PY

# The bell: an entry that is no number writes BEL on standard output.
run 'Fx<Enter>'
[ "$rc" -eq 3 ] || fail "exit $rc"
[ "$out" = $'\a' ] || fail "bell: got $(printf '%q' "$out")"

# Ctrl-Break: "^C", exit 255, the dumps still written.
run 'M<Ctrl-Break>' --dump-text "$work/t.txt"
[ "$rc" -eq 255 ] || fail "Ctrl-Break gave exit $rc"
[ "$out" = "^C" ] || fail "Ctrl-Break printed $(printf '%q' "$out")"
[ "$(head -1 "$work/t.txt")" = "^C" ] || fail "text dump: $(head -1 "$work/t.txt")"

# Keys from standard input.
set +e
printf 'MMM' | "$editor" --headless --keys - --drive-c "$work/c" --dump-screen "$work/s.png" > /dev/null
rc=$?
set -e
[ "$rc" -eq 3 ] || fail "stdin script gave exit $rc"
[ "$(head -c 8 "$work/s.png" | od -An -tx1 | tr -d ' ')" = "89504e470d0a1a0a" ] || fail "PNG dump"

# Bad key scripts and options: one line on stderr, exit 2, nothing run.
for bad in '<Nope>' 'abc<Up' $'\xe2\x82\xac'; do
  run "$bad" --dump-screen "$work/bad.pgm"
  [ "$rc" -eq 2 ] || fail "bad script '$bad' gave exit $rc"
  [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || fail "bad script message: $err"
  [ ! -e "$work/bad.pgm" ] || fail "bad script ran the editor"
done
for args in "--bogus" "--scale 0" "--seed x" "--dump-screen a.bmp" "--keys k"; do
  set +e
  # shellcheck disable=SC2086
  "$editor" $args > /dev/null 2> "$work/err"
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || fail "'$args' gave exit $rc"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "'$args' message: $(cat "$work/err")"
done
set +e
"$editor" --headless --keys "$work/missing" > /dev/null 2> "$work/err"
rc=$?
set -e
[ "$rc" -eq 2 ] || fail "missing script gave exit $rc"

# --help names the drive folder; --version answers.
"$editor" --help --drive-c /some/where | grep -q "/some/where" || fail "--help"
"$editor" --version | grep -q "^zeb-editor " || fail "--version"
echo "headless spine: all passed"
