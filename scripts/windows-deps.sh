#!/usr/bin/env bash
# Builds the Windows libraries of the cross build (scripts/build-windows.sh)
# with Debian's mingw-w64 compilers, from Debian's own source packages at the
# versions the native build uses (those of the installed -dev packages), and
# prints the folder they are in:
#
#   bash scripts/windows-deps.sh        prints PREFIX
#
# PREFIX is ${ZEB_CACHE_DIR:-${XDG_CACHE_HOME:-~/.cache}/zeb-editor}/windows/KEY,
# KEY a hash of those versions, of the compilers' and of this recipe (this
# script and cmake/mingw-w64-x86_64.cmake), so a change of any of them builds
# a new prefix and an unchanged one is used as it is. PREFIX holds include/,
# lib/ (static libraries, SDL2's import library, pkgconfig/ and cmake/),
# bin/SDL2.dll, share/cmake/ (nlohmann-json), share/licenses/ and
# versions.txt (what the key was made of). A prefix is built in a
# folder of its own and renamed into place when complete, so an interrupted
# build is never taken for a finished one.
#
# Each library is built from the source of its installed -dev package's
# version when Debian's archive serves it, else from the newest Debian
# revision of the same upstream version that it serves (a security update's
# source may be missing from a mirror); the versions taken are printed and
# go into the key. A choice is kept (below the cache, in pins/) as long as
# the same version is installed. The sources come through a private apt
# configuration below the cache (the machine's is never changed), with
# deb-src lines for the machine's Debian release, and are kept there.
#
# Exit codes: 0 built or found, 1 a step failed (the line says which, and
# names its log).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$top/cmake/mingw-w64-x86_64.cmake
target=x86_64-w64-mingw32
cache=${ZEB_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zeb-editor}/windows
jobs=$(nproc)

fail() {
  echo "windows-deps: $*" >&2
  exit 1
}

# The libraries built from source, by the native -dev package whose source
# package and version (read from dpkg) they follow.
libraries=(zlib1g-dev libpng-dev libsdl2-dev libpugixml-dev libzstd-dev libsodium-dev)
# What else goes into the key: the compilers, the Windows headers and C
# runtime, GoogleTest (built from /usr/src/googletest) and nlohmann-json
# (headers only, copied).
toolchain_packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev googletest nlohmann-json3-dev)

bash "$top/scripts/install-deps.sh" windows >&2

installed_source() {
  dpkg-query -W -f='${source:Package} ${source:Version}' "$1"
}

# The source version taken for the installed source SRC VER, once chosen.
pin_file() {
  echo "$cache/pins/$1_$2"
}

versions() {
  local p src ver
  for p in "${libraries[@]}"; do
    read -r src ver <<< "$(installed_source "$p")"
    echo "$p $src $(cat "$(pin_file "$src" "$ver")")"
  done
  for p in "${toolchain_packages[@]}"; do echo "$p $(dpkg-query -W -f='${Version}' "$p")"; done
  echo "recipe $(cat "${BASH_SOURCE[0]}" "$toolchain" | sha256sum | cut -c1-16)"
}

apt_dir=$cache/apt
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")

index_updated=""
update_source_index() {
  local codename
  [ -z "$index_updated" ] || return 0
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mkdir -p "$apt_dir"/{sources.list.d,lists/partial,cache/archives/partial}
  printf 'deb-src http://deb.debian.org/debian %s main\n' "$codename" "$codename-updates" \
    > "$apt_dir/sources.list"
  printf 'deb-src http://deb.debian.org/debian-security %s-security main\n' "$codename" \
    >> "$apt_dir/sources.list"
  apt-get "${apt_options[@]}" update > "$logs/apt-update.log" 2>&1 ||
    fail "cannot read Debian's source index; see $logs/apt-update.log"
  index_updated=yes
}

# The source versions of SRC in the archive's index.
archive_versions() {
  apt-cache "${apt_options[@]}" showsrc --only-source "$1" 2>/dev/null |
    sed -n 's/^Version: //p' | sort -u
}

# Downloads source package SRC at version VER into $cache/sources, unless
# there; its .dsc comes last, so a .dsc there means the whole package is.
# Returns 1 when the archive does not serve that version (not in its index,
# or its files missing on the server); fails on any other error.
fetch_source() {
  local src=$1 ver=$2 partial log
  [ ! -f "$cache/sources/${src}_${ver#*:}.dsc" ] || return 0
  update_source_index
  log=$logs/${src}_${ver#*:}-download.log
  if ! grep -qxF "$ver" <<< "$(archive_versions "$src")"; then
    echo "$src $ver is not in the source index" > "$log"
    return 1
  fi
  partial=$cache/sources/.partial
  rm -rf "$partial"
  mkdir -p "$partial"
  if ! (cd "$partial" && apt-get "${apt_options[@]}" source --download-only "$src=$ver") > "$log" 2>&1; then
    grep -q "404 *Not Found" "$log" && return 1
    fail "cannot download the source of $src $ver; see $log"
  fi
  find "$partial" -maxdepth 1 -type f ! -name '*.dsc' -exec mv -f {} "$cache/sources/" \;
  mv -f "$partial"/*.dsc "$cache/sources/"
  rm -rf "$partial"
}

# The archive's source versions of SRC of the upstream version of VER other
# than VER, newest first.
other_revisions() {
  local src=$1 ver=$2 v i sorted=()
  for v in $(archive_versions "$src"); do
    [ "${v%-*}" = "${ver%-*}" ] && [ "$v" != "$ver" ] || continue
    i=0
    while [ $i -lt ${#sorted[@]} ] && dpkg --compare-versions "${sorted[$i]}" gt "$v"; do
      i=$((i + 1))
    done
    sorted=("${sorted[@]:0:$i}" "$v" "${sorted[@]:$i}")
  done
  printf '%s\n' "${sorted[@]}"
}

# Chooses and downloads the source version to build for the installed -dev
# package DEV: its own when the archive serves it, else the newest other
# revision of its upstream version that the archive serves.
choose_source() {
  local src ver v
  read -r src ver <<< "$(installed_source "$1")"
  [ ! -f "$(pin_file "$src" "$ver")" ] || return 0
  v=$ver
  if ! fetch_source "$src" "$v"; then
    for v in $(other_revisions "$src" "$ver") ""; do
      [ -n "$v" ] || fail "Debian's archive serves no source of $src ${ver%-*} (installed: $ver); see $logs"
      ! fetch_source "$src" "$v" || break
    done
  fi
  mkdir -p "$cache/pins"
  echo "$v" > "$(pin_file "$src" "$ver")"
}

# Says which source version each library is built from.
print_versions() {
  local dev src ver pin
  for dev in "${libraries[@]}"; do
    read -r src ver <<< "$(installed_source "$dev")"
    pin=$(cat "$(pin_file "$src" "$ver")")
    if [ "$pin" = "$ver" ]; then
      echo "windows-deps: $src $pin" >&2
    else
      echo "windows-deps: $src $pin, not the installed $ver: the archive serves no source of that" >&2
    fi
  done
}

# Unpacks the chosen source of DEV's library (Debian's patches applied) into
# $work/src/SRC.
unpack_source() {
  local src ver pin
  read -r src ver <<< "$(installed_source "$1")"
  pin=$(cat "$(pin_file "$src" "$ver")")
  fetch_source "$src" "$pin" || fail "Debian's archive no longer serves the source of $src $pin"
  dpkg-source -x "$cache/sources/${src}_${pin#*:}.dsc" "$work/src/$src" > "$logs/$src-unpack.log" 2>&1 ||
    fail "cannot unpack $src $pin; see $logs/$src-unpack.log"
  mkdir -p "$prefix/share/licenses/$src"
  cp "$work/src/$src/debian/copyright" "$prefix/share/licenses/$src/copyright"
}

# Runs a build step's command, its output into the library's log.
step() {
  local name=$1
  shift
  "$@" >> "$logs/$name.log" 2>&1 || {
    tail -n 30 "$logs/$name.log" >&2
    fail "building $name failed; see $logs/$name.log"
  }
}

# Configures, builds and installs the CMake project in SRC_DIR into the prefix.
cmake_library() {
  local name=$1 src_dir=$2
  shift 2
  step "$name" cmake -S "$src_dir" -B "$work/build/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZEB_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@"
  step "$name" cmake --build "$work/build/$name" -j"$jobs"
  step "$name" cmake --install "$work/build/$name"
}

build_zlib() {
  # zlib's own configure: Debian's source has no win32/ makefiles, and
  # zlib's CMake build always adds a DLL and example programs.
  local dir=$work/src/zlib
  step zlib env -C "$dir" CHOST=$target CC=$target-gcc-posix ./configure --static --prefix="$prefix"
  step zlib make -C "$dir" -j"$jobs" libz.a
  step zlib make -C "$dir" install
}

build_libpng() {
  cmake_library libpng "$work/src/libpng1.6" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}

build_googletest() {
  cmake_library googletest /usr/src/googletest -DBUILD_GMOCK=OFF
  mkdir -p "$prefix/share/licenses/googletest"
  cp /usr/share/doc/googletest/copyright "$prefix/share/licenses/googletest/copyright"
}

build_sdl2() {
  # The window, its renderer, the keyboard and the bell's audio; no
  # joysticks, haptics, sensors or tests.
  cmake_library sdl2 "$work/src/libsdl2" -DSDL_SHARED=ON -DSDL_STATIC=OFF \
    -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_CCACHE=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
}

build_pugixml() {
  cmake_library pugixml "$work/src/pugixml" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
}

build_zstd() {
  cmake_library zstd "$work/src/libzstd/build/cmake" -DZSTD_BUILD_SHARED=OFF \
    -DZSTD_BUILD_STATIC=ON -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF
}

build_libsodium() {
  # Debian's source has no configure script of its own; its build makes one
  # as this does.
  local dir=$work/src/libsodium
  step libsodium env -C "$dir" autoreconf -fi
  step libsodium env -C "$dir" ./configure --host=$target CC=$target-gcc-posix \
    --prefix="$prefix" --disable-shared --enable-static --disable-dependency-tracking
  step libsodium make -C "$dir" -j"$jobs"
  step libsodium make -C "$dir" install
}

# nlohmann-json is headers and its CMake package, both relocatable.
copy_nlohmann_json() {
  mkdir -p "$prefix/include" "$prefix/share/cmake" "$prefix/share/licenses/nlohmann-json3"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  cp /usr/share/doc/nlohmann-json3-dev/copyright "$prefix/share/licenses/nlohmann-json3/copyright"
}

build_all() {
  local dev
  for dev in "${libraries[@]}"; do unpack_source "$dev"; done
  # Three lines of builds at once, so that one's configure checks, which
  # run one at a time, overlap the others' compiling; libpng needs zlib.
  local pids=() pid failed=""
  build_sdl2 & pids+=($!)
  { build_zstd && build_libsodium; } & pids+=($!)
  { build_zlib && build_libpng && build_googletest && build_pugixml; } & pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid" || failed=yes; done
  [ -z "$failed" ] || exit 1
  copy_nlohmann_json
  # The winpthreads and C runtime start-up code linked into every program.
  mkdir -p "$prefix/share/licenses/mingw-w64"
  cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$prefix/share/licenses/mingw-w64/copyright"
  rm -rf "$prefix/share/man" "$prefix/share/doc"
  find "$prefix" -name '*.la' -delete
}

# The .pc files and CMake packages name the folder they were installed to;
# they are made to name the final one.
relocate() {
  { grep -rlIF "$prefix" "$prefix" || true; } | while IFS= read -r file; do
    sed -i "s|$prefix|$1|g" "$file"
  done
}

# The prefix for the chosen versions, when every one has been chosen.
cached_prefix() {
  local dev src ver dir
  for dev in "${libraries[@]}"; do
    read -r src ver <<< "$(installed_source "$dev")"
    [ -f "$(pin_file "$src" "$ver")" ] || return 1
  done
  dir=$cache/$(versions | sha256sum | cut -c1-16)
  [ -d "$dir" ] && echo "$dir"
}

mkdir -p "$cache"
exec 9> "$cache/.lock"
flock 9
if final=$(cached_prefix); then
  print_versions
  echo "$final"
  exit 0
fi
logs=$cache/logs
rm -rf "$logs"
mkdir -p "$logs"
for dev in "${libraries[@]}"; do choose_source "$dev"; done
print_versions
final=$cache/$(versions | sha256sum | cut -c1-16)
if [ ! -d "$final" ]; then
  # Left by an interrupted build; none runs now, the lock is ours.
  rm -rf "$cache"/.build-*
  work=$cache/.build-${final##*/}
  prefix=$work/prefix
  mkdir -p "$work/src" "$prefix"
  echo "windows-deps: building the Windows libraries into $final (logs: $logs)" >&2
  build_all
  versions > "$prefix/versions.txt"
  relocate "$final"
  mv "$prefix" "$final"
  rm -rf "$work"
fi
echo "$final"
