# What the packaging tests share: the file list of an install and the checks
# of the installed desktop files, man pages and icons, run on a staged install
# (install_tree.sh) and on the unpacked Debian package (deb.sh) alike.
# Expects $top (the source folder) and fail().

icon_sizes=(16 32 48 64 128 256)
metainfo_id=io.github.zeb_editor.zeb_editor

# expected_files SUFFIX: the files an install puts under its prefix, one a
# line, sorted; SUFFIX follows the man pages' names (.gz in the package).
expected_files() {
  local man_suffix=$1
  {
    printf '%s\n' bin/zeb-editor bin/zebmap \
      share/applications/zeb-editor.desktop \
      "share/metainfo/$metainfo_id.metainfo.xml" \
      "share/man/man1/zeb-editor.1$man_suffix" "share/man/man1/zebmap.1$man_suffix" \
      share/bash-completion/completions/zeb-editor share/bash-completion/completions/zebmap
    local size
    for size in "${icon_sizes[@]}"; do
      echo "share/icons/hicolor/${size}x$size/apps/zeb-editor.png"
    done
    if [ -f "$top/tools/tiled/zeb-map-format.js" ]; then
      echo share/zeb-editor/tiled/zeb-map-format.js
    fi
  } | LC_ALL=C sort
}

# files_under DIR: every file and link under DIR, relative to it, sorted.
files_under() {
  (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
}

# check_file_list DIR SUFFIX [EXTRA...]: DIR holds exactly the files of an
# install (and the EXTRA ones).
check_file_list() {
  local dir=$1 suffix=$2
  shift 2
  local expected actual
  expected=$( (expected_files "$suffix"; printf '%s\n' "$@") | sed '/^$/d' | LC_ALL=C sort)
  actual=$(files_under "$dir")
  if [ "$expected" != "$actual" ]; then
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    fail "$dir does not hold the files of an install (- expected, + found)"
  fi
  local program
  for program in zeb-editor zebmap; do
    [ -x "$dir/bin/$program" ] || fail "$dir/bin/$program is not executable"
  done
}

# check_desktop_files ROOT PREFIX: the desktop entry and the metainfo under
# ROOT/PREFIX validate without a remark, and name each other, the icons and
# the programs that are there.
check_desktop_files() {
  local root=$1 prefix=$2
  local share=$root$prefix/share
  local desktop=$share/applications/zeb-editor.desktop
  local metainfo=$share/metainfo/$metainfo_id.metainfo.xml
  local out
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate remarks: $out"
  # Its findings as YAML, the same in every locale: a remark of any
  # severity is an entry under Issues.
  out=$(appstreamcli validate --pedantic --no-net --format=yaml "$metainfo" 2>&1) ||
    fail "appstreamcli validate: $out"
  ! grep -q '^- tag:' <<< "$out" || fail "appstreamcli validate remarks: $out"
  # The whole tree: the launchable is a desktop entry that is installed.
  out=$(appstreamcli validate-tree --pedantic --no-net --format=yaml "$root" 2>&1) ||
    fail "appstreamcli validate-tree: $out"
  ! grep -q '^- tag:' <<< "$out" || fail "appstreamcli validate-tree remarks: $out"

  python3 - "$desktop" "$metainfo" "$root$prefix" "$(head -n 1 "$top/VERSION")" <<'EOF' ||
import configparser, os, sys, xml.etree.ElementTree as ET
desktop_file, metainfo_file, prefix, version = sys.argv[1:5]
entry = configparser.RawConfigParser(strict=True)
entry.optionxform = str
entry.read(desktop_file, encoding="utf-8")
entry = entry["Desktop Entry"]
problems = []
def need(ok, what):
    if not ok:
        problems.append(what)
need(entry.get("Name") == "ZEB Leveleditor", f"Name is {entry.get('Name')!r}")
need(entry.get("Terminal") == "false", "Terminal is not false")
need("Game" in entry.get("Categories", "").split(";"), "Categories lack Game")
# A file manager opens a map with the entry (%f); the entry says it starts
# the editor from the desktop. No MIME type is claimed: other programs'
# files end in .map too.
need(entry.get("Exec") == "zeb-editor --from-desktop %f", f"Exec is {entry.get('Exec')!r}")
need("MimeType" not in entry, "the entry claims a MIME type")
program = entry.get("Exec", "").split()[0]
need(os.access(os.path.join(prefix, "bin", program), os.X_OK), f"Exec {program} is not installed")
icon = entry.get("Icon", "")
for size in (16, 32, 48, 64, 128, 256):
    path = os.path.join(prefix, "share/icons/hicolor", f"{size}x{size}", "apps", icon + ".png")
    need(os.path.isfile(path), f"no {size}x{size} icon named {icon}")
component = ET.parse(metainfo_file).getroot()
need(component.findtext("id") + ".metainfo.xml" == os.path.basename(metainfo_file),
     "the metainfo file is not named after its component id")
need(component.findtext("name") == entry.get("Name"), "the metainfo names another program")
launchable = component.find("launchable")
need(launchable is not None and launchable.text == os.path.basename(desktop_file),
     "the launchable is not the desktop entry")
for binary in component.findall("provides/binary"):
    need(os.access(os.path.join(prefix, "bin", binary.text), os.X_OK),
         f"provided binary {binary.text} is not installed")
releases = component.findall("releases/release")
need(releases and releases[0].get("version") == version,
     f"the newest release is not {version}, the one in VERSION")
for problem in problems:
    print(problem, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF
    fail "the desktop entry and the metainfo do not fit together"

  # The entry's Exec line with a map for %f, without a display: a whole map
  # gets as far as the window (the graphics failure, exit 0), a broken one
  # is refused with one line and exit 2.
  local exec_work rc
  exec_work=$(mktemp -d)
  mkdir -p "$exec_work/c/zeb/zeb/eigene"
  python3 -c 'print("".join(f"{i % 15} " for i in range(1920)), end="")' \
    > "$exec_work/c/zeb/zeb/eigene/level1.map"
  printf '1 2 3 ' > "$exec_work/broken.map"
  for map in "$exec_work/c/zeb/zeb/eigene/level1.map" "$exec_work/broken.map"; do
    local command
    command=$(sed -n 's/^Exec=//p' "$desktop")
    command=${command/\%f/\"$map\"}
    set +e
    (cd "$exec_work" && env -u DISPLAY -u WAYLAND_DISPLAY HOME="$exec_work" \
      XDG_CONFIG_HOME="$exec_work/config" PATH="$root$prefix/bin:$PATH" \
      bash -c "$command" > "$exec_work/out" 2> "$exec_work/err" < /dev/null)
    rc=$?
    set -e
    case $map in
      *broken.map)
        [ "$rc" = 2 ] && [ "$(cat "$exec_work/err")" = \
          "zeb-editor: $map is not a whole map: its numbers fill 3 of the 1920 cells" ] ||
          fail "the Exec line with a broken map: exit $rc, $(cat "$exec_work/err")" ;;
      *)
        [ "$rc" = 0 ] && grep -q "^Grafiktreiber" "$exec_work/out" ||
          fail "the Exec line with a map: exit $rc, $(cat "$exec_work/err")" ;;
    esac
  done
  rm -rf "$exec_work"
}

# check_man_pages DIR EDITOR ZEBMAP: the pages in DIR (zeb-editor.1 and
# zebmap.1, or .gz) render without a warning and cover the README and the
# help of the programs EDITOR and ZEBMAP.
check_man_pages() {
  local dir=$1 editor=$2 zebmap=$3
  local work
  work=$(mktemp -d)
  local page file
  for page in zeb-editor zebmap; do
    file=$dir/$page.1
    [ -f "$file" ] || file=$file.gz
    [ -f "$file" ] || fail "no man page $page(1) in $dir"
    MANWIDTH=80 man --warnings -l "$file" > "$work/$page.txt" 2> "$work/$page.warnings" ||
      fail "man cannot render $file: $(cat "$work/$page.warnings")"
    [ ! -s "$work/$page.warnings" ] || fail "man warns about $file: $(cat "$work/$page.warnings")"
    grep -q '^NAME' "$work/$page.txt" || fail "$file renders without a NAME section"
    MANWIDTH=1000 man -l "$file" > "$work/$page.wide" 2> /dev/null
  done
  # zeb-editor --help tells the drive folder: any will do.
  HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" ZEB_DRIVE_C="" \
    "$editor" --help > "$work/editor.help"
  {
    "$zebmap" --help
    local command
    for command in $("$zebmap" --help | sed -n 's/^  zebmap \([a-z]*\) .*/\1/p' | grep -vx help); do
      "$zebmap" "$command" --help
    done
  } > "$work/zebmap.help"
  python3 "$top/tests/packaging/man_coverage.py" "$top/README.md" "$work/zeb-editor.wide" \
    "$work/zebmap.wide" "$work/editor.help" "$work/zebmap.help" ||
    fail "the man pages miss what the README or the help tells"
  rm -rf "$work"
}

# check_icons DIR ZEBMAP ICONS: each icon DIR/SIZExSIZE/apps/zeb-editor.png
# is SIZE x SIZE pixels and shows the editor's own picture of the icon
# scene, as zebmap draws the map that ICONS (zeb-icons) gives for it: the
# scene cut to what is not black where it fits at scale 2 or more, else its
# centre cell so cut, scaled up by the largest whole factor that fits,
# nearest neighbour, centred on black.
check_icons() {
  local dir=$1 zebmap=$2 icons=$3
  local work
  work=$(mktemp -d)
  "$icons" --scene "$work/scene.map" || fail "zeb-icons --scene failed"
  "$zebmap" render "$work/scene.map" -o "$work/scene.png" --seed 0 ||
    fail "zebmap cannot draw the icon scene"
  # The scene's 3 x 3 cells less their outer grid lines, and its centre cell.
  convert "$work/scene.png" -crop 29x29+1+1 +repage -bordercolor black -border 1 -trim +repage \
    "$work/scene-drawn.png"
  convert "$work/scene.png" -crop 9x9+11+11 +repage -bordercolor black -border 1 -trim +repage \
    "$work/centre-drawn.png"
  local size part width height scale left top icon
  for size in "${icon_sizes[@]}"; do
    icon=$dir/${size}x$size/apps/zeb-editor.png
    [ "$(identify -format '%w %h' "$icon")" = "$size $size" ] || fail "$icon is not $size x $size"
    part=scene
    read -r width height < <(identify -format '%w %h\n' "$work/scene-drawn.png")
    scale=$(((size / width < size / height) ? size / width : size / height))
    if [ "$scale" -lt 2 ]; then
      part=centre
      read -r width height < <(identify -format '%w %h\n' "$work/centre-drawn.png")
      scale=$(((size / width < size / height) ? size / width : size / height))
    fi
    left=$(((size - width * scale) / 2))
    top=$(((size - height * scale) / 2))
    convert "$work/$part-drawn.png" -sample "$((width * scale))x$((height * scale))!" \
      -background black -gravity northwest -extent "${size}x$size-$left-$top" \
      "$work/expected-$size.png"
    compare -metric AE "$icon" "$work/expected-$size.png" null: 2> "$work/differing" ||
      fail "$icon differs from the $part drawn by zebmap in $(cat "$work/differing") pixels"
  done
  rm -rf "$work"
}
