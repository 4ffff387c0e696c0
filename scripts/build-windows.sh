#!/usr/bin/env bash
# Cross-builds zeb-editor.exe and zebmap.exe for 64-bit Windows with Debian's
# mingw-w64 and packs them for players into BUILD_DIR/zeb-editor-windows.zip
# (default build/windows): one folder zeb-editor-VERSION/ with the programs,
# the DLLs they import that Windows does not have, README.txt, the editor's
# licence LICENSE.txt, the Tiled extension and the libraries' licenses. The
# same files go into the installer BUILD_DIR/zeb-editor-VERSION-setup.exe,
# made with Debian's NSIS (packaging/windows/installer.nsi). Installs what it
# needs and builds the Windows libraries when they are not cached
# (scripts/windows-deps.sh).
#
#   bash scripts/build-windows.sh [BUILD_DIR]
#
# BUILD_DIR is configured with the unit tests, so that `cmake --build
# BUILD_DIR --target zeb_unit_tests` builds them for Wine.
# Exit codes: 0 the zip and the installer are written, 1 a step failed (one
# line says which).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build/windows}
target=x86_64-w64-mingw32
programs=(zeb-editor zebmap)
# What every 64-bit Windows from 7 on has in System32; any other DLL the
# programs import must be in the zip.
windows_dlls=(advapi32 bcrypt comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32
  setupapi shell32 shlwapi user32 version winmm ws2_32)

fail() {
  echo "build-windows: $*" >&2
  exit 1
}

prefix=$(bash "$top/scripts/windows-deps.sh")
mkdir -p "$out"
out=$(cd "$out" && pwd)

# A build folder configured otherwise starts afresh: from another source
# folder, without this toolchain or with other Windows libraries (CMake
# keeps the paths it found).
toolchain=$top/cmake/mingw-w64-x86_64.cmake
configured_here() {
  grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$top" "$out/CMakeCache.txt" &&
    grep -qx "CMAKE_GENERATOR:INTERNAL=Ninja" "$out/CMakeCache.txt" &&
    grep -qx "CMAKE_TOOLCHAIN_FILE:[A-Z]*=$toolchain" "$out/CMakeCache.txt" &&
    grep -qx "ZEB_WINDOWS_PREFIX:[A-Z]*=$prefix" "$out/CMakeCache.txt"
}
if [ -f "$out/CMakeCache.txt" ] && ! configured_here; then
  rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi
# The icons are drawn by zeb-icons on this machine (cmake/icons.cmake): a
# native build of it alone, in a folder of its own.
host_tools=$out/host-tools
cmake -S "$top" -B "$host_tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEB_WINDOW_HOST=OFF \
  -DZEB_TESTS=OFF -DZEB_MAN_PAGES=OFF > "$out/host-tools.log" 2>&1 &&
  cmake --build "$host_tools" -j"$(nproc)" --target zeb-icons >> "$out/host-tools.log" 2>&1 || {
  tail -n 30 "$out/host-tools.log" >&2
  fail "building zeb-icons for this machine failed; see $out/host-tools.log"
}
cmake -S "$top" -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DZEB_WINDOWS_PREFIX="$prefix" -DZEB_ICONS="$host_tools/tools/zeb-icons" \
  -DCMAKE_BUILD_TYPE=Release -DZEB_WERROR=ON -DZEB_TESTS=ON \
  > "$out/configure.log" 2>&1 || {
  tail -n 30 "$out/configure.log" >&2
  fail "configuring $out failed; see $out/configure.log"
}
cmake --build "$out" -j"$(nproc)" --target "${programs[@]}"

# The DLLs that PE file FILE imports, lower case.
imports() {
  "$target-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]'
}

# Where DLL NAME is on this machine: the Windows libraries' prefix, then the
# compiler's runtime folders; nothing when neither has it.
find_dll() {
  local found
  found=$(find "$prefix/bin" -maxdepth 1 -iname "$1" -print -quit)
  [ -n "$found" ] || found=$("$target-g++-posix" -print-file-name="$1")
  [ -f "$found" ] && echo "$found"
}

is_windows_dll() {
  local dll
  for dll in "${windows_dlls[@]}"; do [ "$1" = "$dll.dll" ] && return 0; done
  return 1
}

# Copies into folder DIR every DLL that the PE files in it import, and those
# that these import, except Windows' own; fails on one it cannot find.
add_dlls() {
  local dir=$1 file dll found added=1
  while [ $added -eq 1 ]; do
    added=0
    for file in "$dir"/*.exe "$dir"/*.dll; do
      [ -e "$file" ] || continue
      for dll in $(imports "$file"); do
        is_windows_dll "$dll" && continue
        [ -z "$(find "$dir" -maxdepth 1 -iname "$dll")" ] || continue
        found=$(find_dll "$dll") || fail "${file##*/} imports $dll, which is neither Windows' own nor built here"
        cp "$found" "$dir/"
        "$target-strip" --strip-unneeded "$dir/${found##*/}"
        added=1
      done
    done
  done
}

# Checks that every DLL a PE file in DIR imports is in DIR or Windows' own.
check_imports() {
  local dir=$1 file dll
  for file in "$dir"/*.exe "$dir"/*.dll; do
    for dll in $(imports "$file"); do
      is_windows_dll "$dll" || [ -n "$(find "$dir" -maxdepth 1 -iname "$dll")" ] ||
        fail "${file##*/} imports $dll, which the zip lacks and Windows does not have"
    done
  done
}

version=$(head -n 1 "$top/VERSION")
stage=$out/zip
folder=$stage/zeb-editor-$version
rm -rf "$stage"
mkdir -p "$folder/licenses"
for program in "${programs[@]}"; do
  cp "$out/$program.exe" "$folder/"
  "$target-strip" "$folder/$program.exe"
done
add_dlls "$folder"
check_imports "$folder"
# README.txt with Windows' line ends whatever the checkout's are.
sed 's/\r*$/\r/' "$top/packaging/windows/README.txt" > "$folder/README.txt"
sed 's/\r*$/\r/' "$top/LICENSE" > "$folder/LICENSE.txt"
# The Tiled extension beside zebmap.exe, where it looks for it.
sed 's/\r*$/\r/' "$top/tools/tiled/zeb-map-format.js" > "$folder/zeb-map-format.js"
# The licenses of what the programs hold or load; GoogleTest is only in the
# unit tests.
for license in "$prefix"/share/licenses/*/copyright; do
  name=${license%/copyright}
  [ "${name##*/}" = googletest ] || sed 's/\r*$/\r/' "$license" > "$folder/licenses/${name##*/}.txt"
done
rm -f "$out/zeb-editor-windows.zip.part"
(cd "$stage" && zip -q -r -X "$out/zeb-editor-windows.zip.part" "${folder##*/}")
mv "$out/zeb-editor-windows.zip.part" "$out/zeb-editor-windows.zip"
echo "built $out/zeb-editor-windows.zip"

# The installer: the folder's files, each installed and removed by name, so
# that uninstalling removes only what was installed.
command -v makensis > /dev/null ||
  fail "makensis is missing: bash scripts/install-deps.sh windows installs Debian's nsis"
file_list=$out/installer-files.nsh
{
  echo '!macro InstallFiles'
  (cd "$folder" && find . -type d | sort) | while read -r dir; do
    dir=${dir#./}
    [ "$dir" = . ] && dir=""
    echo "  SetOutPath \"\$INSTDIR${dir:+\\${dir//\//\\}}\""
    find "$folder/$dir" -maxdepth 1 -type f | sort | while read -r file; do
      echo "  File \"$file\""
    done
  done
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro UninstallFiles'
  (cd "$folder" && find . -type f | sort) | while read -r file; do
    file=${file#./}
    echo "  Delete \"\$INSTDIR\\${file//\//\\}\""
  done
  (cd "$folder" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
    dir=${dir#./}
    echo "  RMDir \"\$INSTDIR\\${dir//\//\\}\""
  done
  echo '!macroend'
} > "$file_list"
numeric_version=$(sed -n 's/^\([0-9]*\)\.\([0-9]*\)\.\([0-9]*\).*/\1.\2.\3.0/p' <<< "$version")
[ -n "$numeric_version" ] || fail "VERSION holds $version, not MAJOR.MINOR.PATCH"
setup=$out/zeb-editor-$version-setup.exe
makensis -V2 -DVERSION="$version" -DNUMERIC_VERSION="$numeric_version" \
  -DFILE_LIST="$file_list" -DICON="$out/packaging/windows/zeb-editor.ico" \
  -DOUTFILE="$setup.part" "$top/packaging/windows/installer.nsi" > "$out/installer.log" 2>&1 || {
  tail -n 30 "$out/installer.log" >&2
  fail "makensis failed; see $out/installer.log"
}
mv "$setup.part" "$setup"
echo "built $setup"
