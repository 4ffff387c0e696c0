"""Prints the benchmark figures as ratios to their limits, from Google
Benchmark's JSON output of a run with repetitions (bench/run.sh runs them
interleaved): repetition k of a figure is divided by repetition k of its
limit, and the table shows the minimum, median and maximum of those ratios,
the median times beside them (names without their /real_time and
/iterations suffixes), and the goal where a figure has one.

    python3 ratios.py BENCH.json
"""
import json
import os
import statistics
import sys
import time

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# (figure, how it is made, limit, the largest ratio wanted or None)
ROWS = [
    ("RedrawMap, full map", ["RedrawMap"], "FramebufferMemset", None),
    ("PlaceField", ["PlaceField"], "FramebufferMemset", None),
    ("DrawFixedScreen", ["DrawFixedScreen"], "FramebufferMemset", None),
    ("framebuffer to texture (Show - Redraw)", ["WindowShow", "-WindowRedraw"], "FramebufferMemset", None),
    ("window Show (conversion, upload, present)", ["WindowShow"], "FramebufferMemset", None),
    ("SaveMapFile, largest map", ["SaveMapFile"], "PlainWrite13440", None),
    ("SaveMapFile, largest map", ["SaveMapFile"], "SyncedReplace13440", None),
    ("LoadMapFile, largest map", ["LoadMapFile"], "PlainWrite13440", None),
    ("LoadMapFile, largest map", ["LoadMapFile"], "PlainRead13440", None),
    ("load list, 100 000 files", ["LoadListSearch100000"], "LsF100000", 5),
    ("ParseKeyScript, one line of <#N>", ["ParseKeyScript"], "ScanScriptBytes", None),
]
# Keys per second, as the time of a key in framebuffer memsets.
KEYS = [("headless keys, in-process, a key", "HeadlessKeysInProcess", 1.1),
        ("headless keys, zeb-editor --headless, a key", "HeadlessKeysBinary", None)]


def seconds(run):
    return run["real_time"] * UNITS[run["time_unit"]]


def show(t):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if t >= scale:
            return f"{t / scale:.3g} {unit}"
    return f"{t / 1e-9:.3g} ns"


def row(label, times, limit, limit_times, goal):
    ratios = sorted(a / b for a, b in zip(times, limit_times))
    median = statistics.median(ratios)
    verdict = "" if goal is None else f"at most {goal:g}: " + ("inside" if median <= goal else "OUTSIDE")
    print(f"| {label} | {show(statistics.median(times))} | {limit} | "
          f"{show(statistics.median(limit_times))} | {ratios[0]:.3g} / {median:.3g} / {ratios[-1]:.3g} | "
          f"{verdict} |")
    return goal is not None and median > goal


def main():
    with open(sys.argv[1]) as f:
        report = json.load(f)
    # Each repetition of each benchmark, in repetition order.
    runs = {}
    for r in report["benchmarks"]:
        if r.get("run_type", "iteration") != "iteration" or r.get("error_occurred"):
            continue
        runs.setdefault(r["run_name"].split("/")[0], []).append(r)
    time_of = {name: [seconds(r) for r in rs] for name, rs in runs.items()}
    context = report.get("context", {})
    load = context.get("load_avg") or list(os.getloadavg())
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {context.get('num_cpus', '?')} cores, "
          f"load {' '.join(f'{x:.1f}' for x in load)}; ratios of repetition to repetition, "
          "min / median / max")
    print()
    print("| figure | time | limit | limit time | ratio (min / median / max) | goal |")
    print("|---|---|---|---|---|---|")
    outside = 0
    for label, parts, limit, goal in ROWS:
        if limit not in time_of or any(p.lstrip("-") not in time_of for p in parts):
            continue
        count = min(len(time_of[limit]), *(len(time_of[p.lstrip("-")]) for p in parts))
        times = [sum(-time_of[p[1:]][k] if p.startswith("-") else time_of[p][k] for p in parts)
                 for k in range(count)]
        outside += row(label, times, limit, time_of[limit][:count], goal)
    memset = time_of.get("FramebufferMemset")
    for label, name, goal in KEYS:
        if name in runs and memset:
            per_key = [1 / r["items_per_second"] for r in runs[name]]
            count = min(len(per_key), len(memset))
            outside += row(label, per_key[:count], "FramebufferMemset", memset[:count], goal)
    print()
    print(f"{outside} figure(s) outside their goal" if outside else "every figure inside its goal")


if __name__ == "__main__":
    main()
