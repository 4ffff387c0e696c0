"""Whole-process figures as ratios to a floor or a peer measured in the same
run: each figure's command and its peer are run in turn, ROUNDS rounds of
RUNS runs each, and every round gives one ratio; the table shows the
minimum, median and maximum of those ratios and the medians of the times
beside them. Times are CPU seconds (user + system of the process and its
children) unless a figure asks for wall time (one that waits for the disk).

Used by bench/zebmap_bench.sh:

    python3 process_ratios.py FIGURES.json

FIGURES.json is a list of {"figure", "command", "peer", "peer_command",
"goal" (the largest ratio wanted, or null), "runs", "per" (a divisor, e.g.
1000 for a folder of 1000 maps), "wall" (true for wall time), "exit_codes"
(the command's successful ones, default [0])}; a command is a list of
arguments, or a string for sh -c.
"""
import json
import os
import resource
import statistics
import subprocess
import sys
import time

ROUNDS = int(os.environ.get("ZEB_BENCH_ROUNDS", "5"))


def run_once(command, exit_codes=(0,)):
    """CPU and wall seconds of one run of the command."""
    args = ["sh", "-c", command] if isinstance(command, str) else command
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    status = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    wall = time.perf_counter() - start
    if status not in exit_codes:
        sys.exit(f"{args} ended with {status}")
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime, wall


def seconds(command, runs, wall, exit_codes):
    total = 0.0
    for _ in range(runs):
        cpu, elapsed = run_once(command, exit_codes)
        total += elapsed if wall else cpu
    return total / runs


def show(t):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if t >= scale:
            return f"{t / scale:.3g} {unit}"
    return f"{t / 1e-9:.3g} ns"


def main():
    with open(sys.argv[1]) as f:
        figures = json.load(f)
    load = os.getloadavg()
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {os.cpu_count()} cores, "
          f"load {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}; {ROUNDS} rounds, "
          "ratios min / median / max")
    print()
    print("| figure | time | floor or peer | its time | ratio (min / median / max) | goal |")
    print("|---|---|---|---|---|---|")
    outside = 0
    for fig in figures:
        runs, per, wall = fig.get("runs", 5), fig.get("per", 1), fig.get("wall", False)
        mine, theirs, ratios = [], [], []
        codes = fig.get("exit_codes", [0])
        run_once(fig["command"], codes)  # warm the caches
        run_once(fig["peer_command"])
        for _ in range(ROUNDS):
            a = seconds(fig["command"], runs, wall, codes) / per
            b = seconds(fig["peer_command"], runs, wall, (0,)) / per
            mine.append(a)
            theirs.append(b)
            ratios.append(a / b if b > 0 else float("inf"))
        ratios.sort()
        median = statistics.median(ratios)
        goal = fig.get("goal")
        verdict = ""
        if goal is not None:
            verdict = f"at most {goal:g}: " + ("inside" if median <= goal else "OUTSIDE")
            outside += median > goal
        kind = "wall" if wall else "CPU"
        print(f"| {fig['figure']} | {show(statistics.median(mine))} {kind} | {fig['peer']} | "
              f"{show(statistics.median(theirs))} | {ratios[0]:.3g} / {median:.3g} / "
              f"{ratios[-1]:.3g} | {verdict} |")
    print()
    print(f"{outside} figure(s) outside their goal" if outside else "every figure inside its goal")


if __name__ == "__main__":
    main()
