"""Prints the benchmark figures beside their limits, from Google Benchmark's
JSON output: each figure's wall time per iteration and its ratio to the
limit measured in the same run (names without their /real_time and
/iterations suffixes; the medians when the run repeated each benchmark).

    python3 ratios.py BENCH.json
"""
import json
import sys

UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# (figure, how it is made, limit)
ROWS = [
    ("RedrawMap, full map", ["RedrawMap"], "FramebufferMemset"),
    ("PlaceField", ["PlaceField"], "FramebufferMemset"),
    ("DrawFixedScreen", ["DrawFixedScreen"], "FramebufferMemset"),
    ("framebuffer to texture (Show - Redraw)", ["WindowShow", "-WindowRedraw"], "FramebufferMemset"),
    ("window Show (conversion, upload, present)", ["WindowShow"], "FramebufferMemset"),
    ("SaveMapFile, largest map", ["SaveMapFile"], "PlainWrite13440"),
    ("SaveMapFile, largest map", ["SaveMapFile"], "SyncedReplace13440"),
    ("LoadMapFile, largest map", ["LoadMapFile"], "PlainWrite13440"),
    ("LoadMapFile, largest map", ["LoadMapFile"], "PlainRead13440"),
    ("ParseKeyScript, one line of <#N>", ["ParseKeyScript"], "ScanScriptBytes"),
]
KEYS = [("headless keys, in-process", "HeadlessKeysInProcess"),
        ("headless keys, zeb-editor --headless", "HeadlessKeysBinary")]


def seconds(run):
    return run["real_time"] * UNITS[run["time_unit"]]


def show(t):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if t >= scale:
            return f"{t / scale:.3g} {unit}"
    return f"{t / 1e-9:.3g} ns"


def main():
    with open(sys.argv[1]) as f:
        results = json.load(f)["benchmarks"]
    # With --benchmark_repetitions, the median of the repetitions.
    medians = [r for r in results if r.get("aggregate_name") == "median"]
    runs = {r["run_name"].split("/")[0] if medians else r["name"].split("/")[0]: r
            for r in (medians or results)}
    time = {name: seconds(run) for name, run in runs.items()}
    print("| figure | time | limit | limit time | ratio |")
    print("|---|---|---|---|---|")
    for label, parts, limit in ROWS:
        if limit not in time or any(p.lstrip("-") not in time for p in parts):
            continue
        t = sum(-time[p[1:]] if p.startswith("-") else time[p] for p in parts)
        print(f"| {label} | {show(t)} | {limit} | {show(time[limit])} | {t / time[limit]:.3g} |")
    memset = time.get("FramebufferMemset")
    for label, name in KEYS:
        if name in runs:
            rate = runs[name]["items_per_second"]
            per_key = 1 / rate
            note = f" = {per_key / memset:.3g} framebuffer memsets" if memset else ""
            print(f"| {label} | {rate:,.0f} keys/s | | {show(per_key)} a key{note} | |")


if __name__ == "__main__":
    main()
