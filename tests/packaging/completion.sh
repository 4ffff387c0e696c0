#!/usr/bin/env bash
# The bash completions of an install, driven as bash drives them: for each
# command line of a table, COMP_WORDS (split at blanks and at "=", as bash
# splits them), COMP_CWORD, COMP_LINE and COMP_POINT are set, the function
# that `complete -p` names for the program is called, and COMPREPLY must be
# the table's completions, in a folder of maps, Tiled maps, pictures and a
# subfolder. Then the options completed for zeb-editor and for each zebmap
# command must be the ones its --help lists.
#   bash tests/packaging/completion.sh PREFIX
set -uo pipefail
prefix=$(cd "${1:?usage: tests/packaging/completion.sh PREFIX}" && pwd)
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
completions=$prefix/share/bash-completion/completions
[ -f /usr/share/bash-completion/bash_completion ] || fail "bash-completion is not installed"
# bash-completion is written for interactive shells, not for set -u.
# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck source=packaging/completions/zebmap
source "$completions/zebmap"
# shellcheck source=packaging/completions/zeb-editor
source "$completions/zeb-editor"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch a.map B.MAP -- -x.map c.tmj c.tmx d.png e.pgm f.json notes.txt
mkdir sub

# completions LINE: the completions of LINE's last word (a new, empty one
# when LINE ends in a blank), sorted, on one line.
completions() {
  local line=$1 word
  local -
  set -f
  COMP_WORDS=()
  for word in $line; do
    while [[ $word == *=* ]]; do
      [ -n "${word%%=*}" ] && COMP_WORDS+=("${word%%=*}")
      COMP_WORDS+=("=")
      word=${word#*=}
    done
    [ -n "$word" ] && COMP_WORDS+=("$word")
  done
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  local registration function
  registration=$(complete -p "${COMP_WORDS[0]}" 2> /dev/null) || fail "no completion for ${COMP_WORDS[0]}"
  function=${registration#*-F }
  function=${function%% *}
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" \
    2> /dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | paste -sd ' ' -
}

failures=0
# expect LINE COMPLETIONS
expect() {
  local got
  got=$(completions "$1")
  if [ "$got" != "$2" ]; then
    echo "FAIL: '$1' completes to '$got', not '$2'" >&2
    failures=$((failures + 1))
  fi
}

maps="-x.map B.MAP a.map sub"
tiled_maps="c.tmj c.tmx f.json sub"
scales="1 10 11 12 13 14 15 16"
all_scales="1 10 11 12 13 14 15 16 2 3 4 5 6 7 8 9"
all_files="-x.map B.MAP a.map c.tmj c.tmx d.png e.pgm f.json notes.txt sub"
# The table's $maps, $tiled_maps, $scales, $all_scales and $all_files.
expand() {
  local text=$1
  text=${text//'$maps'/$maps}
  text=${text//'$tiled_maps'/$tiled_maps}
  text=${text//'$scales'/$scales}
  text=${text//'$all_scales'/$all_scales}
  text=${text//'$all_files'/$all_files}
  echo "$text"
}
while IFS='|' read -r line expected; do
  [ -z "$line" ] && continue
  expect "$line" "$(expand "$expected")"
done << 'EOF'
zebmap |--help --version check diff export fmt help import render
zebmap re|render
zebmap help |check diff export fmt import render
zebmap help e|export
zebmap help export |
zebmap render --s|--scale --seed
zebmap render -o|-o
zebmap check --q|--quiet
zebmap fmt --c|--check
zebmap diff --|-- --help
zebmap export --e|--external-tileset
zebmap export a.map --tile-size |10 11
zebmap export a.map --tile-size=1|10 11
zebmap export a.map --layer-format base64-z|base64-zlib base64-zstd
zebmap export a.map --layer-format=x|xml
zebmap render a.map --layer-format |$maps
zebmap render a.map --scale 1|$scales
zebmap render a.map --scale=|$all_scales
zebmap render a.map --seed |
zebmap render a.map --seed=|
zebmap check |$maps
zebmap check B|B.MAP
zebmap fmt a.map |$maps
zebmap diff a.map |$maps
zebmap render a.map -o |d.png sub
zebmap export a.map -o |$tiled_maps
zebmap import |$tiled_maps
zebmap import c.tmj -o |$maps
zebmap check -- -|-x.map
zebmap check -- --quiet -|-x.map
zebmap check a.map -o |$maps
zebmap frob |
zeb-editor --d|--drive-c --dump-screen --dump-text
zeb-editor --headless --k|--keys
zeb-editor --drive-c |sub
zeb-editor --drive-c=|sub
zeb-editor --dump-screen |d.png e.pgm sub
zeb-editor --dump-text |$all_files
zeb-editor --keys |$all_files
zeb-editor --scale |$all_scales
zeb-editor --scale=1|$scales
zeb-editor --seed |
zeb-editor |$maps
zeb-editor --headless B|B.MAP
EOF
[ "$failures" -eq 0 ] || fail "$failures completions are wrong"

# The options each --help lists: those that open a line of its options.
help_options() {
  sed -n 's/^ \{1,4\}\(-[-a-z]*\).*/\1/p' | sed 's/,$//' | LC_ALL=C sort -u | paste -sd ' ' -
}
# zeb-editor's long options: the completions offer no short forms (-h).
editor_options=$(HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
  "$prefix/bin/zeb-editor" --help | sed -n 's/^ \{1,4\}\(-h, \)\{0,1\}\(--[-a-z]*\).*/\2/p' |
  LC_ALL=C sort -u | paste -sd ' ' -)
[ -n "$editor_options" ] || fail "zeb-editor --help lists no options"
expect "zeb-editor -" "$editor_options"
for command in $("$prefix/bin/zebmap" --help | sed -n 's/^  zebmap \([a-z]*\) .*/\1/p' |
  grep -vx help); do
  options=$("$prefix/bin/zebmap" "$command" --help | sed -n '/^OPTIONS/,/^[A-Z]/p' | help_options)
  # shellcheck disable=SC2086 # one option a word
  expect "zebmap $command -" "$(printf '%s\n' -- --help $options | LC_ALL=C sort -u |
    paste -sd ' ' -)"
done
[ "$failures" -eq 0 ] || fail "the completed options are not the ones --help lists"
echo "completion: $(($(complete -p | grep -c -e ' zebmap$' -e ' zeb-editor$'))) programs complete as expected"
