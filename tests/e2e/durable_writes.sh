#!/usr/bin/env bash
# Files written in one step and made durable, as the system calls show them
# (strace): each file's temporary is synced before it is renamed over its
# target, and the folder is synced after the rename. zebmap syncs each folder
# it wrote into once, after its last rename, however many files went there;
# a picture named without a folder syncs the current one; the editor's save
# syncs its folder at once. A folder sync that fails (injected by strace) is
# an error, never a success.
set -euo pipefail
editor=$(realpath "$1")
src=$2
zebmap=$(dirname "$editor")/zebmap
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v strace > /dev/null || { echo "SKIP: no strace"; exit 77; }
# LeakSanitizer cannot run under a tracer; the other tests look for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
strace -qq -e trace=none true 2> /dev/null || { echo "SKIP: strace may not trace here"; exit 77; }

mkdir -p "$work/maps" "$work/c/zeb/zeb/eigene"
for n in 1 2 3; do
  python3 -c "import sys; sys.stdout.write(''.join(f'{(i * $n) % 15} ' for i in range(1920)))" \
    > "$work/maps/m$n.map"
done

# trace LOG COMMAND...: runs the command under strace from $work, its exit code in $status.
trace() {
  local log=$1
  shift
  status=0
  (cd "$work" && strace -f -qq -o "$log" -e trace=openat,open,fsync,fdatasync,close,rename,renameat,renameat2 "$@") \
    > "$work/out.txt" 2> "$work/err.txt" || status=$?
}

# check LOG FOLDER FILES: in the log, each of the files (names in FOLDER) is
# renamed from a temporary that was synced before the rename, and FOLDER is
# synced once, after the last rename; no other folder sync.
check() {
  python3 - "$@" <<'PY'
import os, re, sys
log, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]
work = os.environ["WORK"]
def norm(path):
    return os.path.relpath(os.path.join(work, path), work)
opened = {}      # fd -> (path from $work, a folder)
synced = set()   # the names of files synced while open
events = []      # ("rename", target) and ("folder sync", folder), in order
line_re = re.compile(r'^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)')
for line in open(log):
    m = line_re.match(line)
    if not m:
        continue
    call, args, result = m.group(1), m.group(2), int(m.group(3))
    if call in ("openat", "open") and result >= 0:
        path = re.search(r'"([^"]*)"', args).group(1)
        at = args.split(",")[0]
        if call == "openat" and at != "AT_FDCWD":  # relative to a folder opened before
            path = os.path.join(opened.get(int(at), ("?", True))[0], path)
        opened[result] = (norm(path), "O_DIRECTORY" in args)
    elif call == "close":
        opened.pop(int(args), None)
    elif call in ("fsync", "fdatasync") and result == 0:
        path, is_folder = opened.get(int(args), ("?", False))
        if is_folder:
            events.append(("folder sync", path))
        else:
            synced.add(os.path.basename(path))
    elif call.startswith("rename") and result == 0:
        source, target = re.findall(r'"([^"]*)"', args)[:2]
        if os.path.basename(source) not in synced:
            sys.exit(f"{target} was renamed from {source}, which was never synced")
        if call != "rename":  # renameat(FOLDER, FROM, FOLDER, TO): TO in the folder opened as FOLDER
            folder_fd = int(args.split(",")[2])
            target = os.path.join(opened.get(folder_fd, ("?", True))[0], target)
        events.append(("rename", norm(target)))
targets = [t for kind, t in events if kind == "rename"]
wanted = sorted(norm(os.path.join(folder, n)) for n in names)
if sorted(targets) != wanted:
    sys.exit(f"renamed {sorted(targets)}, wanted {wanted}")
folder_syncs = [(i, p) for i, (kind, p) in enumerate(events) if kind == "folder sync"]
if [p for _, p in folder_syncs] != [norm(folder)]:
    sys.exit(f"folder syncs {[p for _, p in folder_syncs]}, wanted one of {folder}")
last_rename = max(i for i, (kind, _) in enumerate(events) if kind == "rename")
if folder_syncs[0][0] < last_rename:
    sys.exit(f"{folder} was synced before the last rename")
PY
}
export WORK=$work

# A folder of maps: one sync of each picture, one of the folder at the end.
trace "$work/folder.log" "$zebmap" render maps -o pictures --seed 1
[ "$status" -eq 0 ] || fail "render of a folder: $(cat "$work/err.txt")"
check "$work/folder.log" pictures m1.png m2.png m3.png || fail "render of a folder"

# A picture without a folder part: the current folder is synced.
trace "$work/here.log" "$zebmap" render maps/m1.map -o z.png --seed 1
[ "$status" -eq 0 ] || fail "render -o z.png: $(cat "$work/err.txt")"
check "$work/here.log" . z.png || fail "render -o z.png"

# An export writes the map, its tileset and the tileset's picture.
mkdir -p "$work/tiled"
trace "$work/export.log" "$zebmap" export maps/m2.map -o tiled/m.tmx --external-tileset --seed 1
[ "$status" -eq 0 ] || fail "export: $(cat "$work/err.txt")"
check "$work/export.log" tiled m.tmx m_tiles.tsx m_tiles.png || fail "export"

# The editor's save: the map's temporary synced, the maps folder right after.
printf '<Esc>Ssaved<Enter><Esc>x' > "$work/save.keys"
trace "$work/save.log" "$editor" --headless --seed 1 --keys save.keys --drive-c c
[ -f "$work/c/zeb/zeb/eigene/saved.map" ] || fail "the editor did not save: $(cat "$work/err.txt")"
check "$work/save.log" c/zeb/zeb/eigene saved.map || fail "the editor's save"

# A failing folder sync is an error with its own line (the second fsync of
# a one-picture render is its folder's).
status=0
(cd "$work" && strace -f -qq -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=2 \
  "$zebmap" render maps/m3.map -o y.png --seed 1) > /dev/null 2> "$work/err.txt" || status=$?
[ "$status" -eq 2 ] || fail "a failed folder sync ended with $status"
grep -q "^zebmap: cannot sync the folder \.: Input/output error$" "$work/err.txt" ||
  fail "a failed folder sync said: $(cat "$work/err.txt")"
echo "durable writes: ok"
