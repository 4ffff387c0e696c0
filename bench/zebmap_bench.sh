#!/usr/bin/env bash
# zebmap and the headless editor's start as whole processes, each beside its
# floor or its peer in the same run (bench/process_ratios.py): rendering one
# map beside a program that only writes the same PNG bytes (write_floor.c)
# and beside Tiled's tmxrasterizer drawing the same map as TMX and as JSON;
# checking and formatting a folder of 1000 maps beside `cat` of them;
# rendering that folder on this disk beside the same on a tmpfs; importing
# and exporting TMX beside tmxrasterizer; and the headless editor from its
# start to its first screen dump beside the floor of that dump. Then zebmap's
# in-process step figures.
#
#   bash bench/zebmap_bench.sh [BUILD_DIR]    (default: build/bench, built here)
#
# ZEB_BENCH_ROUNDS (default 5) sets the rounds each ratio is taken over.
set -euo pipefail
# The programs run here never write into the user's map history.
export ZEB_HISTORY=off
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$top/build/bench}")
if [ ! -x "$build/zebmap" ] || [ ! -x "$build/zeb-editor" ] ||
  [ ! -x "$build/bench/zebmap_benchmarks" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEB_BENCHMARKS=ON \
    -DZEB_TESTS=OFF > /dev/null
  cmake --build "$build" -j"$(nproc)" --target zebmap zeb-editor zebmap_benchmarks > /dev/null
fi
command -v tmxrasterizer > /dev/null || { echo "tmxrasterizer is missing (scripts/install-deps.sh)" >&2; exit 2; }
zebmap=$build/zebmap
editor=$build/zeb-editor
# The folder on this disk; a tmpfs beside it for the folder render.
work=$(mktemp -d "$build/zebmap-bench.XXXXXX")
shm=$(mktemp -d /dev/shm/zebmap-bench.XXXXXX)
trap 'rm -rf "$work" "$shm"' EXIT

# Tiled offscreen, with a throw-away home whose config turns off its update
# check and news.
export QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/home/run" XDG_CACHE_HOME="$work/home/cache"
mkdir -p "$XDG_CONFIG_HOME/mapeditor.org" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '[Install]\nCheckForUpdates=false\nDisplayNews=false\n' > "$XDG_CONFIG_HOME/mapeditor.org/tiled.conf"

# 1000 maps of random field types 0..14, each with one GO field.
python3 - "$work/maps" <<'PY'
import os, random, sys
os.makedirs(sys.argv[1])
random.seed(1)
for n in range(1000):
    cells = [random.choice([0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14]) for _ in range(1920)]
    cells[random.randrange(1920)] = 6
    with open(f"{sys.argv[1]}/m{n:04d}.map", "w") as f:
        f.write("".join(f"{v} " for v in cells))
PY
cp -r "$work/maps" "$shm/maps"
one="$work/maps/m0000.map"
"$zebmap" export "$one" -o "$work/one.tmj"
"$zebmap" export "$one" -o "$work/one.tmx"
"$zebmap" export "$one" -o "$work/zstd.tmx" --layer-format base64-zstd

# The floors: programs that write the bytes zebmap's picture and the
# editor's dump are made of, and nothing else.
floor() {  # floor FILE PROGRAM
  python3 - "$1" "$work/$2.h" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
with open(sys.argv[2], "w") as out:
    out.write("static const unsigned char floor_bytes[] = {")
    out.write(",".join(str(b) for b in data))
    out.write("};\n")
PY
  cc -O2 -o "$work/$2" -DFLOOR_BYTES_HEADER="\"$work/$2.h\"" "$top/bench/write_floor.c"
}
"$zebmap" render "$one" -o "$work/one.png" --seed 1
floor "$work/one.png" png_floor
mkdir -p "$work/c"
# No key: the editor starts, draws its screen, finds the script ended (exit
# code 3) and dumps the screen.
: > "$work/no.keys"
"$editor" --headless --seed 1 --keys "$work/no.keys" --drive-c "$work/c" \
  --dump-screen "$work/dump.png" 2> /dev/null || [ $? -eq 3 ]
floor "$work/dump.png" dump_floor

W=$work Z=$zebmap E=$editor S=$shm python3 - > "$work/figures.json" <<'PY'
import json, os
w, z, e, s = os.environ["W"], os.environ["Z"], os.environ["E"], os.environ["S"]
one = f"{w}/maps/m0000.map"
tmx_tmj = ["tmxrasterizer", f"{w}/one.tmj", f"{w}/tmx.png"]
tmx_tmx = ["tmxrasterizer", f"{w}/one.tmx", f"{w}/tmx.png"]
render = [z, "render", one, "-o", f"{w}/one.png", "--seed", "1"]
cat = f"cat {w}/maps/*.map > /dev/null"
figures = [
    dict(figure="zebmap render, one map", command=render, peer="the PNG's floor",
         peer_command=[f"{w}/png_floor", f"{w}/floor.png"], goal=1.3, runs=20),
    dict(figure="zebmap render, one map", command=render, peer="tmxrasterizer, the map as TMX",
         peer_command=tmx_tmx, goal=0.05, runs=5),
    dict(figure="zebmap render, one map", command=render, peer="tmxrasterizer, the map as JSON",
         peer_command=tmx_tmj, goal=None, runs=5),
    dict(figure="zebmap check, 1000 maps", command=[z, "check", "--quiet", f"{w}/maps"],
         peer="cat of the 1000 maps", peer_command=cat, goal=2.5, runs=5),
    dict(figure="zebmap fmt --check, 1000 maps", command=[z, "fmt", "--check", f"{w}/maps"],
         peer="cat of the 1000 maps", peer_command=cat, goal=2.5, runs=5),
    dict(figure="zebmap render, 1000 maps, on this disk",
         command=[z, "render", f"{w}/maps", "-o", f"{w}/pictures", "--seed", "1"],
         peer="the same on a tmpfs",
         peer_command=[z, "render", f"{s}/maps", "-o", f"{s}/pictures", "--seed", "1"],
         goal=None, runs=1, wall=True),
    dict(figure="zebmap import, .tmx (CSV)", command=[z, "import", f"{w}/one.tmx", "-o", f"{w}/back.map"],
         peer="tmxrasterizer, the same .tmx", peer_command=tmx_tmx, goal=None, runs=5),
    dict(figure="zebmap import, .tmx (base64-zstd)",
         command=[z, "import", f"{w}/zstd.tmx", "-o", f"{w}/back.map"],
         peer="tmxrasterizer, the CSV .tmx", peer_command=tmx_tmx, goal=None, runs=5),
    dict(figure="zebmap export, .tmx and its tileset",
         command=[z, "export", one, "-o", f"{w}/out.tmx", "--seed", "1"],
         peer="tmxrasterizer, the same map's .tmx", peer_command=tmx_tmx, goal=None, runs=5),
    dict(figure="zeb-editor --headless, start to first dump",
         command=[e, "--headless", "--seed", "1", "--keys", f"{w}/no.keys", "--drive-c",
                  f"{w}/c", "--dump-screen", f"{w}/dump.png"], exit_codes=[3],
         peer="the dump's floor", peer_command=[f"{w}/dump_floor", f"{w}/floor-dump.png"],
         goal=1.3, runs=20),
]
print(json.dumps(figures))
PY
python3 "$top/bench/process_ratios.py" "$work/figures.json"
echo
"$build/bench/zebmap_benchmarks" --benchmark_min_time=0.2
