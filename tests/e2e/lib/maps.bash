# Helpers of the end-to-end scripts about map files. Source it after setting
# $editor (the zeb-editor binary) and $work (the script's scratch folder).

fail() { echo "FAIL: $*" >&2; exit 1; }

# A case this machine cannot run (no mount namespace, root without a way to
# drop it) is skipped with its reason; the others still run, and the script
# ends with end_of_cases, which exits 77, the code CTest counts as skipped.
skipped=()
skip() {
  echo "SKIP: $*"
  skipped+=("$*")
}
end_of_cases() {
  [ ${#skipped[@]} -eq 0 ] && return
  echo "skipped ${#skipped[@]} case(s):"
  printf '  %s\n' "${skipped[@]}"
  exit 77
}

# The map file text of a Python list of 1920 cell values, e.g. '[0] * 1920'.
map_of() { python3 -c 'import sys; print("".join(f"{v} " for v in eval(sys.argv[1])), end="")' "$1"; }

# N empty fields of a map file.
zeros() { for ((i = 0; i < $1; i++)); do printf '0 '; done; }

# run DRIVE KEYS [options...]: runs the headless editor on the key script KEYS
# with drive C in DRIVE and sets rc. The key script, standard output and
# standard error live in $io (default $work), where a screen.pgm or text dump
# of an earlier run is removed first. Runs as $as_user when set. Anything on
# standard error but the line of a script that ran out fails the test.
run() {
  local io=${io:-$work}
  printf '%s' "$2" > "$io/keys"
  rm -f "$io/screen.pgm" "$io/text"
  local drive=$1
  shift 2
  set +e
  ${as_user:-} "$editor" --headless --keys "$io/keys" --drive-c "$drive" "$@" > "$io/out" 2> "$io/err"
  rc=$?
  set -e
  # A script that runs out says so; nothing else may reach standard error.
  if [ "$rc" -eq 3 ]; then
    [ "$(cat "$io/err")" = "zeb-editor: the key script ran out" ] || fail "stderr: $(cat "$io/err")"
  else
    [ ! -s "$io/err" ] || fail "stderr: $(cat "$io/err")"
  fi
}
