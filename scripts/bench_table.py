#!/usr/bin/env python3
"""Runs the benchmarks the frame-time and speed goals are judged by and prints
one table: each figure beside its goal.

    scripts/bench_table.py BENCH_BINARY

The window benchmarks need a display: without DISPLAY the run goes through
xvfb-run with a 1080x1920 screen. LP_NUM_THREADS (the software renderer's
threads) is passed on; BENCH_CPUS=0-3 pins the run to those cores.

The offscreen row runs the game itself (merge-battle beside the bench
directory) with SDL's offscreen video driver, which has no vsync, for a few
seconds, and reads the frame log it writes.

The binary runs BENCH_RUNS times (default 3), each in a process of its own;
each figure is the median of the runs, and the runs' own figures stand beside
it: on a machine shared with other work one busy moment moves a single run's
99th percentile, the median of three much less."""
import json
import os
import statistics
import shutil
import subprocess
import sys
import tempfile

# (benchmark, counter, what, goal, unit); a goal of None is reported only.
ROWS = [
    ("BM_Fight", "p99_ms", "fight frame in the window", 16.7, "ms"),
    ("BM_LevelScreen", "p99_ms", "level screen with a full board", 16.7, "ms"),
    ("BM_CardPanelOpening", "p99_ms", "card panel: the frame it opens", 33.0, "ms"),
    ("BM_CardPanelOpen", "p99_ms", "card panel: the frames after", 16.7, "ms"),
    ("BM_LoadingScreen", "p99_ms", "\"Loading...\" screen", 16.7, "ms"),
    ("BM_WinPanelUnderAdvert", "p99_ms", "win panel under the advert", 16.7, "ms"),
    ("offscreen", "longest_gap_ms", "offscreen video driver (no vsync): longest gap between frames", 50.0, "ms"),
    ("BM_FullBattle60s", "fight_ms_per_60s", "headless battle: 60 s of fighting", 2.0, "ms"),
    ("BM_FullBattle60s", "real_time", "headless battle: the whole 60 s", None, "ms"),
    ("BM_PrefsSaveBoardThirtySlots", "p99_us", "30-key durable board save", 1000.0, "us"),
    ("BM_WindowMemory", "game_own_mib", "window: the game's own heap, textures, buffers (peak)", 40.0, "MiB"),
    ("BM_WindowMemory", "heap_above_context_mib", "window: all heap above the GL context (renderer's copies too)", None, "MiB"),
    ("BM_WindowMemory", "peak_rss_mib", "window: peak resident set", None, "MiB"),
]
MEDIAN = {"p99_ms": "median_ms", "p99_us": "median_us", "longest_gap_ms": "median_period_ms"}

# The offscreen run: seconds in all, and the first seconds left out (the splash
# screen and the level scene's one-time load behind it).
OFFSCREEN_SECONDS, OFFSCREEN_SETTLE = 16.0, 6.0


def run(binary):
    names = sorted({r[0] for r in ROWS})
    cmd = [binary, "--benchmark_filter=^(" + "|".join(names) + ")(/.*)?$", "--benchmark_format=json"]
    if os.environ.get("BENCH_CPUS"):
        cmd = ["taskset", "-c", os.environ["BENCH_CPUS"]] + cmd
    if not os.environ.get("DISPLAY"):
        if not shutil.which("xvfb-run"):
            sys.exit("bench: no DISPLAY and no xvfb-run (scripts/setup.sh installs it)")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1080x1920x24"] + cmd
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1")
    out = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, check=False)
    if out.returncode != 0:
        sys.exit("bench: %s exited with %d" % (binary, out.returncode))
    return {b["name"]: b for b in json.loads(out.stdout)["benchmarks"]}


def run_offscreen(bench_binary):
    """The game in a 1080x1920 window of the offscreen driver (no display, no
    vsync): its frame period once the level screen is up."""
    game = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(bench_binary))), "merge-battle")
    if not os.path.exists(game):
        return {"error_occurred": True, "error_message": "no game binary at " + game}
    with tempfile.TemporaryDirectory() as tmp:
        log = os.path.join(tmp, "frames.txt")
        cmd = [game, "--profile", os.path.join(tmp, "profile"), "--size", "1080x1920",
               "--run-for", str(OFFSCREEN_SECONDS), "--frame-log", log]
        if os.environ.get("BENCH_CPUS"):
            cmd = ["taskset", "-c", os.environ["BENCH_CPUS"]] + cmd
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", LIBGL_ALWAYS_SOFTWARE="1")
        env.pop("DISPLAY", None)
        out = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
        if out.returncode != 0 or not os.path.exists(log):
            return {"error_occurred": True, "error_message": "the game exited with %d" % out.returncode}
        with open(log) as f:
            starts = [float(line.split()[0]) for line in f if not line.startswith("#")]
    starts = [t for t in starts if t >= OFFSCREEN_SETTLE * 1000.0]
    gaps = [b - a for a, b in zip(starts, starts[1:])]
    if not gaps:
        return {"error_occurred": True, "error_message": "no frames after the level screen came up"}
    return {"median_period_ms": statistics.median(gaps), "longest_gap_ms": max(gaps)}


def load_average():
    try:
        with open("/proc/loadavg") as f:
            return f.read().split()[0]
    except OSError:
        return "unknown"


def cell(value, unit):
    if value is None:
        return "-"
    return ("%.0f %s" if value >= 100 else "%.2f %s") % (value, unit)


def median_of(benchmarks, key):
    values = [b[key] for b in benchmarks if key in b]
    return statistics.median(values) if values else None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    runs = max(1, int(os.environ.get("BENCH_RUNS", "3")))
    load_before = load_average()
    results = []
    for _ in range(runs):
        r = run(sys.argv[1])
        r["offscreen"] = run_offscreen(sys.argv[1])
        results.append(r)
    print("cores: %d online, LP_NUM_THREADS=%s, pinned to %s; %d runs" % (
        os.cpu_count(), os.environ.get("LP_NUM_THREADS", "(default)"), os.environ.get("BENCH_CPUS", "(none)"), runs))
    # Wall-clock frame times swing with what else the machine runs: say how busy it was.
    print("machine load (1-minute average): %s before, %s after" % (load_before, load_average()))
    print()
    print("| what | median | p99 / figure | goal | met | each run | CPU/frame median, p99 (all threads) |")
    print("|---|---|---|---|---|---|---|")
    missed = 0
    for name, counter, what, goal, unit in ROWS:
        found = [find(r, name) for r in results]
        ok = [b for b in found if b is not None and not b.get("error_occurred")]
        if not ok:
            b = next((b for b in found if b is not None), None)
            print("| %s | - | %s | %s | no | - | - |" % (what, b.get("error_message", "not run") if b else "not run",
                                                       cell(goal, unit)))
            missed += goal is not None
            continue
        value = median_of(ok, counter)
        median = median_of(ok, MEDIAN.get(counter, ""))
        met = "-" if goal is None else ("yes" if value is not None and value <= goal else "no")
        missed += met == "no"
        each = ", ".join(cell(b.get(counter), "").strip() for b in ok)
        cpu = "-"
        if "median_cpu_ms" in ok[0]:
            cpu = "%s, %s" % (cell(median_of(ok, "median_cpu_ms"), "ms"), cell(median_of(ok, "p99_cpu_ms"), "ms"))
            if "median_main_cpu_ms" in ok[0]:
                cpu += " (game thread %s)" % cell(median_of(ok, "median_main_cpu_ms"), "ms")
        print("| %s | %s | %s | %s | %s | %s | %s |" % (what, cell(median, unit), cell(value, unit),
                                                        "reported" if goal is None else "<= " + cell(goal, unit),
                                                        met, each, cpu))
    print()
    print("every goal met" if missed == 0 else "%d goal(s) missed" % missed)


def find(results, name):
    return results.get(name + "/iterations:1") or results.get(name) or next(
        (v for k, v in results.items() if k.startswith(name + "/")), None)


if __name__ == "__main__":
    main()
