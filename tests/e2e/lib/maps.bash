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

# The line of a failed save of NAME in the maps folder, host file HOST (none
# for a name DOS rejects), for REASON: cannot_save NAME HOST REASON.
cannot_save() { echo "zeb-editor: cannot save c:\\zeb\\zeb\\eigene\\$1${2:+ ($2)}: $3"; }

# The line of an autosave that could not keep the one before it as
# autoalt.map (host file HOST) for REASON: cannot_keep HOST REASON.
cannot_keep() {
  echo "zeb-editor: cannot keep the previous autosave as c:\\zeb\\zeb\\eigene\\autoalt.map ($1): $2"
}

# N empty fields of a map file.
zeros() { for ((i = 0; i < $1; i++)); do printf '0 '; done; }

# run DRIVE KEYS [options...]: runs the headless editor on the key script KEYS
# with drive C in DRIVE and sets rc. The key script, standard output and
# standard error live in $io (default $work), where a screen.pgm or text dump
# of an earlier run is removed first. Runs as $as_user when set. Standard
# error must hold $expect_err and nothing else, besides the line of a script
# that ran out.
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
  # Besides the line of a script that runs out, standard error holds exactly
  # $expect_err (nothing unless the caller sets it).
  local told
  told=$(cat "$io/err")
  [ "$rc" -ne 3 ] || told=$(grep -vx 'zeb-editor: the key script ran out' <<< "$told" || true)
  [ "$rc" -ne 3 ] || [ "$(tail -n 1 "$io/err")" = "zeb-editor: the key script ran out" ] ||
    fail "stderr of a script that ran out: $(cat "$io/err")"
  [ "$told" = "${expect_err:-}" ] || fail "stderr: '$told', expected '${expect_err:-}'"
}

# The command prefix that runs a program as a user to whom folder modes
# apply: empty when this is not root, setpriv to user nobody as root, "none"
# when root has no setpriv (root reads and writes every folder).
unprivileged_prefix() {
  if [ "$(id -u)" -ne 0 ]; then
    echo ""
  elif command -v setpriv > /dev/null &&
    setpriv --reuid=65534 --regid=65534 --clear-groups true 2> /dev/null; then
    echo "setpriv --reuid=65534 --regid=65534 --clear-groups"
  else
    echo none
  fi
}
