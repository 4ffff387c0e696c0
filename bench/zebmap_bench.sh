#!/usr/bin/env bash
# zebmap beside Tiled's own rasterizer, in one run on this machine: the CPU
# time (user + system, of the process and its children) of rendering and of
# checking one map, and per map of a folder of 1000 maps, and of
# `tmxrasterizer` drawing the same map exported to Tiled JSON and to TMX;
# then TMX input on both sides: tmxrasterizer drawing the TMX against zebmap
# importing it (CSV and base64-zstd layer data) and drawing the map it
# imported, and zebmap writing the TMX. Prints the figures, the ratios, and
# then zebmap's in-process step figures.
#
#   bash bench/zebmap_bench.sh [BUILD_DIR]    (default: build/bench, built here)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build/bench}")
if [ ! -x "$build/zebmap" ] || [ ! -x "$build/bench/zebmap_benchmarks" ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZEB_BENCHMARKS=ON -DZEB_TESTS=OFF > /dev/null
  cmake --build "$build" -j"$(nproc)" --target zebmap zebmap_benchmarks > /dev/null
fi
command -v tmxrasterizer > /dev/null || { echo "tmxrasterizer is missing (scripts/install-deps.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
one="$work/maps/m0000.map"
"$build/zebmap" export "$one" -o "$work/one.tmj"
"$build/zebmap" export "$one" -o "$work/one.tmx"
"$build/zebmap" export "$one" -o "$work/zstd.tmx" --layer-format base64-zstd

python3 - "$build/zebmap" "$one" "$work" <<'PY'
import os, resource, subprocess, sys, time
zebmap, one, work = sys.argv[1:4]
maps = os.path.join(work, "maps")

def cpu(command, runs):
    """CPU seconds per run of the command (user + system, children included)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    for _ in range(runs):
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) / runs

tmx = cpu(["tmxrasterizer", f"{work}/one.tmj", f"{work}/tmx.png"], 20)
tmx_tmx = cpu(["tmxrasterizer", f"{work}/one.tmx", f"{work}/tmx.png"], 20)
render_one = cpu([zebmap, "render", one, "-o", f"{work}/one.png", "--seed", "1"], 50)
check_one = cpu([zebmap, "check", "--quiet", one], 50)
render_folder = cpu([zebmap, "render", maps, "-o", f"{work}/pictures", "--seed", "1"], 3) / 1000
check_folder = cpu([zebmap, "check", "--quiet", maps], 5) / 1000
import_csv = cpu([zebmap, "import", f"{work}/one.tmx", "-o", f"{work}/back.map"], 50)
import_zstd = cpu([zebmap, "import", f"{work}/zstd.tmx", "-o", f"{work}/back.map"], 50)
export_tmx = cpu([zebmap, "export", one, "-o", f"{work}/out.tmx", "--seed", "1"], 50)

print("CPU time per map (user + system)")
print(f"  tmxrasterizer, one exported map     {tmx * 1000:8.2f} ms")
rows = [("zebmap render, one map", render_one), ("zebmap render, folder of 1000", render_folder),
        ("zebmap check, one map", check_one), ("zebmap check, folder of 1000", check_folder)]
for name, seconds in rows:
    print(f"  {name:<35} {seconds * 1000:8.2f} ms   {tmx / seconds:6.1f} x faster than tmxrasterizer")
print()
print("TMX input (one map; ratios against tmxrasterizer on the same .tmx)")
print(f"  tmxrasterizer, one .tmx (CSV)       {tmx_tmx * 1000:8.2f} ms")
rows = [("zebmap import, .tmx (CSV)", import_csv), ("zebmap import, .tmx (base64-zstd)", import_zstd),
        ("zebmap import + render, .tmx", import_csv + render_one),
        ("zebmap export, .tmx and its tileset", export_tmx)]
for name, seconds in rows:
    print(f"  {name:<35} {seconds * 1000:8.2f} ms   {tmx_tmx / seconds:6.1f} x faster than tmxrasterizer")
PY
echo
"$build/bench/zebmap_benchmarks" --benchmark_min_time=0.2
