#!/usr/bin/env python3
"""The balancing targets, measured: each row of the table of what must hold,
with its measured value and PASS or FAIL, for one set of seeds.

    scripts/balance_targets.py [--seeds A-B] [--last N] [--speed S] FILE...
    scripts/balance_targets.py --sim BINARY [--seeds A-B] [--last N] [--jobs J] [--out DIR]

FILE is what `merge-battle sim --json FILE` writes: one record a level and
seed. Each line names its strategy and whether ads were on, so the files of
several plays may be given in any order. With --sim the script plays them
itself into DIR (default: a temporary folder): the patient, eager, melee and
archers bots, each without and with --ads, over levels 1..N (default 1000)
for the seeds A..B (default 1-10), J worker processes at a time (default 4);
the patient play without ads is timed for the speed row, which is judged
only when every seed played every level. --speed S gives that time, in
seconds, when it was measured outside.

How each row reads the records (the patient bot without ads unless named):
- A rate is the mean over the set's seeds and the levels named. Bosses are
  the levels divisible by ten; "normal" levels are all others. A band of ten
  is 1-10, 11-20, ... A row also fails when some seed of the set did not
  play a level it names (it stopped before).
- "The levels after a boss" follow the boss levels of the row above it, the
  bosses to 100: levels 11, 21, ..., 101.
- Cleared within 5 fights: won, in 5 fights or fewer. A wall is a level that
  was not.
- Coins at level start over the cheaper unit price: the median of each band.
- Growth: a level where the strongest unit on the board, of either kind, is
  stronger than any before on that seed, or where an upgrade rank was
  bought. No seed may go more than 25 levels from one growth to the next, or
  from its last growth to level N.
- Time per level: game seconds plus handling seconds, the mean of each band.
  "About 20 s" is read as 15-25 s; "then slowly to 1,000" as the last band at
  least as long as the band 91-100; every band at most 1.5x the one before.
- Board lock: every record of every play given, all eight bots.
- Ads help: for each seed and each unit level of each kind, the first level
  where the ads bot's strongest unit of that kind reaches it is at least half
  the first level where the bot without ads does (a unit level only the ads
  bot reaches is not bounded).
- Both kinds matter: the mixed bot reaches its first wall, or level N when it
  has none; on every seed the melee and the archers bots' first walls come
  before 70 % of that level.

Exit status: 0 when every row passes, 1 when one fails or was not measured,
2 on bad input."""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import textwrap
import time

STRATEGIES = ("patient", "eager", "melee", "archers")
WALL_FIGHTS = 5
GROWTH_GAP = 25
BAND = 10


class BadInput(Exception):
    pass


def play_name(strategy, ads):
    return strategy + (" with ads" if ads else "")


def read_plays(paths):
    """{(strategy, ads): {seed: {level: record}}} from the record files."""
    plays = {}
    fields = ("level", "seed", "strategy", "ads", "fights", "won", "won_first", "game_seconds",
              "handling_seconds", "upgrades", "coins_start", "cheaper_price", "strongest_melee",
              "strongest_archer", "locked")
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.readlines()
        except OSError as e:
            raise BadInput(f"{path}: {e.strerror}")
        for number, line in enumerate(lines, 1):
            if not line.strip():
                continue
            try:
                r = json.loads(line)
            except ValueError:
                raise BadInput(f"{path}: line {number}: not JSON")
            missing = [k for k in fields if not isinstance(r, dict) or k not in r]
            if missing:
                raise BadInput(f"{path}: line {number}: no \"{missing[0]}\"")
            seeds = plays.setdefault((r["strategy"], bool(r["ads"])), {})
            seeds.setdefault(r["seed"], {})[r["level"]] = r
    return plays


def bands(first, last):
    """The bands of ten that lie within first..last, as (low, high)."""
    low = (first - 1) // BAND * BAND + 1
    return [(b, b + BAND - 1) for b in range(low, last + 1, BAND) if b >= first and b + BAND - 1 <= last]


def band_list(parts):
    """"low-high value, ..." from (low, high, text) with None for a band some seed
    did not play; a run of such bands is named once."""
    out, gap = [], None
    for low, high, text in parts + [(None, None, "")]:
        if text is None:
            gap = (gap[0] if gap else low, high)
            continue
        if gap:
            out.append(f"{gap[0]}-{gap[1]} not played by every seed")
            gap = None
        if low is not None:
            out.append(f"{low}-{high} {text}")
    return ", ".join(out)


def is_boss(level):
    return level % BAND == 0


def percent(v):
    return f"{100 * v:.0f} %"


class Check:
    """The rows, in the table's order, from one set of plays."""

    def __init__(self, plays, seeds, last, speed):
        self.plays, self.seeds, self.last, self.speed = plays, seeds, last, speed
        self.rows = []
        self.patient = plays.get(("patient", False), {})

    def row(self, measure, target, measured, ok, detail=""):
        self.rows.append((measure, target, measured, "PASS" if ok is True else "FAIL" if ok is False else ok, detail))

    def records(self, levels, play=None):
        """The records of the seed set on `levels`, and how many (seed, level) are missing."""
        play = self.patient if play is None else play
        found, missing = [], 0
        for seed in self.seeds:
            for level in levels:
                r = play.get(seed, {}).get(level)
                if r is None:
                    missing += 1
                else:
                    found.append(r)
        return found, missing

    def rate(self, levels):
        found, missing = self.records(levels)
        value = sum(r["won_first"] for r in found) / len(found) if found else None
        return value, missing

    @staticmethod
    def unplayed(missing):
        return f" ({missing} not played)" if missing else ""

    def first_fight_rows(self):
        for measure, levels, lo, hi in (
                ("first-fight win rate, levels 1-5", range(1, 6), 1.0, 1.0),
                ("normal levels 6-20", [l for l in range(6, 21) if not is_boss(l)], 0.9, 1.0)):
            value, missing = self.rate(levels)
            target = "100 %" if lo == 1.0 else f"at least {percent(lo)}"
            shown = "-" if value is None else percent(value)
            self.row(measure, target, shown + self.unplayed(missing),
                     value is not None and not missing and lo <= value + 1e-9 and value <= hi + 1e-9)
        parts, ok, values = [], True, []
        for low, high in bands(21, 100):
            value, missing = self.rate([l for l in range(low, high + 1) if not is_boss(l)])
            parts.append((low, high, None if value is None or missing else percent(value)))
            ok = ok and value is not None and not missing and 0.7 - 1e-9 <= value <= 0.9 + 1e-9
            if value is not None:
                values.append(value)
        shown = f"{percent(min(values))} to {percent(max(values))}" if values else "-"
        self.row("normal levels 21-100, every band of ten", "70-90 %", shown, ok, band_list(parts))

    def boss_rows(self):
        found, missing = self.records(range(10, 101, 10))
        value = sum(r["won_first"] for r in found) / len(found) if found else None
        fights = sum(r["fights"] for r in found) / len(found) if found else None
        shown = "-" if value is None else f"{percent(value)}, {fights:.2f} fights"
        ok = value is not None and not missing and 0.3 - 1e-9 <= value <= 0.7 + 1e-9 and fights <= 2.5 + 1e-9
        self.row("all boss levels to 100, together", "30-70 % at the first fight, at most 2.5 fights",
                 shown + self.unplayed(missing), ok)
        value, missing = self.rate(range(11, 102, 10))
        shown = "-" if value is None else percent(value)
        self.row("the levels after a boss (11, 21, ... 101), together", "at least 90 %",
                 shown + self.unplayed(missing), value is not None and not missing and value >= 0.9 - 1e-9)

    def first_wall(self, play, seed):
        """The first level of a seed not cleared within 5 fights, or None."""
        for level in sorted(play.get(seed, {})):
            r = play[seed][level]
            if not (r["won"] and r["fights"] <= WALL_FIGHTS):
                return level
        return None

    def wall_row(self):
        walls, missing, first = 0, 0, None
        for seed in self.seeds:
            records = self.patient.get(seed, {})
            for level in range(1, self.last + 1):
                r = records.get(level)
                if r is None:
                    missing += 1
                elif not (r["won"] and r["fights"] <= WALL_FIGHTS):
                    walls += 1
                    if first is None or level < first[0]:
                        first = (level, seed)
        shown = f"{walls} walls" + (f", first at level {first[0]} (seed {first[1]})" if first else "")
        self.row(f"every level from 1 to {self.last}", "cleared within 5 fights by every seed",
                 shown + self.unplayed(missing), walls == 0 and missing == 0)

    def coin_row(self):
        parts, ok, early, late = [], True, [], []
        for low, high in bands(1, self.last):
            found, missing = self.records(range(low, high + 1))
            ratios = [r["coins_start"] / r["cheaper_price"] for r in found if r["cheaper_price"] > 0]
            if not ratios or missing:
                ok = False
                parts.append((low, high, None))
                continue
            m = statistics.median(ratios)
            (early if high <= 100 else late).append((m, low, high))
            ok = ok and m <= 10 + 1e-9 and (high > 100 or m >= 1 - 1e-9 and m <= 5 + 1e-9)
            parts.append((low, high, f"{m:.1f}"))
        shown = []
        if early:
            shown.append(f"to 100: {min(early)[0]:.1f} to {max(early)[0]:.1f}")
        if late:
            worst = max(late)
            shown.append(f"after: up to {worst[0]:.1f} ({worst[1]}-{worst[2]})")
        self.row("coins at level start / the cheaper unit price",
                 "median 1-5 in each band to 100, never above 10 in any band", "; ".join(shown) or "-", ok,
                 band_list(parts))

    def growth_row(self):
        worst, ok = None, True
        for seed in self.seeds:
            records = self.patient.get(seed, {})
            if not records:
                ok = False
                continue
            top, growth = 0, [1]
            for level in sorted(records):
                r = records[level]
                strongest = max(r["strongest_melee"], r["strongest_archer"])
                if strongest > top or r["upgrades"] > 0:
                    growth.append(level)
                top = max(top, strongest)
            growth.append(self.last)
            for a, b in zip(growth, growth[1:]):
                if worst is None or b - a > worst[0]:
                    worst = (b - a, seed, a, b)
            ok = ok and max(b - a for a, b in zip(growth, growth[1:])) <= GROWTH_GAP and max(records) >= self.last
        shown = f"longest gap {worst[0]} levels (seed {worst[1]}, {worst[2]}-{worst[3]})" if worst else "-"
        self.row("growth", "a new top unit level or upgrade rank at least every 25 levels", shown, ok)

    def time_row(self):
        means, parts, ok = [], [], True
        for low, high in bands(1, self.last):
            found, missing = self.records(range(low, high + 1))
            if not found or missing:
                ok = False
                parts.append((low, high, None))
                means.append(None)
                continue
            m = sum(r["game_seconds"] + r["handling_seconds"] for r in found) / len(found)
            means.append(m)
            parts.append((low, high, f"{m:.0f}"))
        by_band = dict(zip(bands(1, self.last), means))
        first, ninety, last = by_band.get((1, 10)), by_band.get((91, 100)), means[-1] if means else None
        steps = [(b / a, i) for i, (a, b) in enumerate(zip(means, means[1:])) if a and b]
        step, at = max(steps) if steps else (None, None)
        ok = (ok and first is not None and 15 <= first <= 25 and ninety is not None and ninety >= 60
              and last is not None and last >= ninety and step is not None and step <= 1.5 + 1e-9)
        shown = ", ".join(f"{name} {'-' if v is None else f'{v:.0f} s'}" for name, v in
                          (("1-10", first), ("91-100", ninety), (f"last band", last)))
        if step is not None:
            low = bands(1, self.last)[at + 1][0]
            shown += f"; largest step x{step:.2f} (to {low}-{low + BAND - 1})"
        self.row("time per level with handling", "about 20 s at 1-10, at least 60 s at 91-100, rising; "
                 "no band above 1.5x the one before", shown, ok, band_list(parts))

    def lock_row(self):
        locked, first, absent = 0, None, []
        for strategy in STRATEGIES:
            for ads in (False, True):
                play = self.plays.get((strategy, ads))
                if not play:
                    absent.append(play_name(strategy, ads))
                    continue
                found, _ = self.records(range(1, self.last + 1), play)
                for r in found:
                    if r["locked"]:
                        locked += 1
                        if first is None:
                            first = (play_name(strategy, ads), r["seed"], r["level"])
        shown = f"{locked} locked" + (f", first: {first[0]}, seed {first[1]}, level {first[2]}" if first else "")
        if absent:
            shown += "; not played: " + ", ".join(absent)
        self.row("board lock", "no seed of any strategy, with or without ads, ends a level locked", shown,
                 locked == 0 and not absent)

    @staticmethod
    def first_appearances(records):
        """{(kind, unit level): first level} over one seed's records."""
        first = {}
        for level in sorted(records):
            r = records[level]
            for kind, key in (("M", "strongest_melee"), ("A", "strongest_archer")):
                for unit in range(1, r[key] + 1):
                    first.setdefault((kind, unit), level)
        return first

    def ads_row(self):
        with_ads = self.plays.get(("patient", True))
        if not with_ads or not self.patient:
            self.row("ads help, not replace", "with ads, each unit level no earlier than half its level without",
                     "not played: " + ("patient with ads" if not with_ads else "patient"), False)
            return
        worst, ok = None, True
        for seed in self.seeds:
            plain = self.first_appearances(self.patient.get(seed, {}))
            ads = self.first_appearances(with_ads.get(seed, {}))
            if not with_ads.get(seed):
                ok = False
            for unit, level in plain.items():
                if unit in ads:
                    ratio = ads[unit] / level
                    if worst is None or ratio < worst[0]:
                        worst = (ratio, seed, unit, ads[unit], level)
                    ok = ok and ads[unit] * 2 >= level
        shown = (f"earliest: {worst[2][0]}{worst[2][1]} at level {worst[3]} with ads, {worst[4]} without "
                 f"(seed {worst[1]})" if worst else "-")
        self.row("ads help, not replace", "with ads, each unit level no earlier than half its level without",
                 shown, ok)

    def kinds_row(self):
        parts, ok = [], True
        for strategy in ("melee", "archers"):
            if not self.plays.get((strategy, False)):
                parts.append(f"{strategy}: not played")
                ok = False
        for seed in self.seeds:
            wall = self.first_wall(self.patient, seed)
            if not self.patient.get(seed):
                ok = False
                continue
            reach = wall if wall is not None else self.last
            for strategy in ("melee", "archers"):
                play = self.plays.get((strategy, False))
                if not play:
                    continue
                mono = self.first_wall(play, seed)
                if mono is None or mono >= 0.7 * reach:
                    ok = False
                    parts.append(f"seed {seed}: {strategy} {'no wall' if mono is None else f'wall at {mono}'}, "
                                 f"mixed reaches {reach}")
        walls = {s: [self.first_wall(self.plays.get((s, False), {}), seed) for seed in self.seeds]
                 for s in ("patient", "melee", "archers")}

        def spread(values):
            known = [v for v in values if v is not None]
            text = f"{min(known)}-{max(known)}" if known else "none"
            return text + (" (some none)" if len(known) < len(values) and known else "")

        shown = "; ".join(f"{'mixed' if s == 'patient' else s} walls {spread(v)}" for s, v in walls.items())
        self.row("both kinds matter", "melee and archer bots wall before 70 % of the mixed bot's level", shown, ok,
                 "; ".join(parts))

    def speed_row(self):
        target = "levels 1-1000, 10 seeds, under 2 minutes on 4 cores"
        if self.speed is None:
            self.row("sim speed", target, "not measured", "NOT MEASURED")
            return
        seconds, what, timed_here = self.speed
        if timed_here:
            # The figure stands for the target only if the seeds played every level.
            found, missing = self.records(range(1, self.last + 1))
            if missing:
                self.row("sim speed", target, f"{seconds:.0f} s, but {len(found)} of {len(found) + missing} "
                         "levels were played: the seeds stopped", "NOT MEASURED")
                return
        self.row("sim speed", target, f"{seconds:.0f} s ({what})", seconds < 120)

    def run(self):
        self.first_fight_rows()
        self.boss_rows()
        self.wall_row()
        self.coin_row()
        self.growth_row()
        self.time_row()
        self.lock_row()
        self.ads_row()
        self.kinds_row()
        self.speed_row()
        return self.rows


def print_rows(rows, seeds, last, out):
    print(f"seeds {seeds[0]}-{seeds[-1]}, levels 1-{last}", file=out)
    width = max(len(r[0]) for r in rows)
    for measure, target, measured, result, detail in rows:
        print(f"{result:<12} {measure:<{width}}  target: {target}", file=out)
        print(f"{'':<12} {'':<{width}}  measured: {measured}", file=out)
        indent = " " * (12 + 1 + width + 2)
        for line in textwrap.wrap(detail, 100):
            print(indent + line, file=out)


def play_all(binary, seeds, last, jobs, out_dir):
    """Plays the eight bots into out_dir; the seconds the patient play took without ads."""
    paths, seconds = [], None
    for strategy in STRATEGIES:
        for ads in (False, True):
            path = os.path.join(out_dir, strategy + ("-ads" if ads else "") + ".json")
            args = [binary, "sim", "--levels", str(last), "--seed", str(seeds[0]), "--seeds", str(len(seeds)),
                    "--jobs", str(jobs), "--strategy", strategy, "--json", path] + (["--ads"] if ads else [])
            start = time.monotonic()
            done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if done.returncode != 0:
                raise BadInput(f"{' '.join(args)}: exit {done.returncode}: {done.stderr.strip()}")
            if strategy == "patient" and not ads:
                seconds = time.monotonic() - start
            paths.append(path)
    return paths, seconds


def seed_range(text):
    try:
        low, _, high = text.partition("-")
        low, high = int(low), int(high or low)
    except ValueError:
        raise argparse.ArgumentTypeError(f"needs A-B, got {text!r}")
    if low < 0 or high < low:
        raise argparse.ArgumentTypeError(f"needs 0 <= A <= B, got {text!r}")
    return list(range(low, high + 1))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="*", help="record files of sim --json")
    parser.add_argument("--seeds", type=seed_range, help="the seed set, A-B (default: the patient play's seeds)")
    parser.add_argument("--last", type=int, default=1000, help="the last level of the endless rows (default 1000)")
    parser.add_argument("--sim", help="a merge-battle binary: play the eight bots first")
    parser.add_argument("--jobs", type=int, default=4, help="worker processes of each play with --sim (default 4)")
    parser.add_argument("--out", help="where --sim writes its record files (default: a temporary folder)")
    parser.add_argument("--speed", type=float, help="seconds the patient play of levels 1-1000, 10 seeds took")
    args = parser.parse_args(argv)
    if args.last < 101:
        parser.error("--last needs 101 or more: the rows name levels up to 101")
    if not args.files and not args.sim:
        parser.error("give record files, or --sim BINARY to play them")
    try:
        speed = (args.speed, "measured outside", False) if args.speed is not None else None
        paths = list(args.files)
        with tempfile.TemporaryDirectory() as scratch:
            if args.sim:
                seeds = args.seeds or list(range(1, 11))
                out_dir = args.out or scratch
                os.makedirs(out_dir, exist_ok=True)
                played, seconds = play_all(args.sim, seeds, args.last, args.jobs, out_dir)
                paths += played
                if args.last >= 1000 and len(seeds) >= 10 and args.jobs <= 4:
                    speed = (seconds, f"levels 1-{args.last}, {len(seeds)} seeds, --jobs {args.jobs}", True)
            plays = read_plays(paths)
        seeds = args.seeds or sorted(plays.get(("patient", False), {}))
        if not seeds:
            raise BadInput("no records of the patient bot without ads, and no --seeds")
        rows = Check(plays, seeds, args.last, speed).run()
    except BadInput as e:
        print(f"balance_targets: {e}", file=sys.stderr)
        return 2
    print_rows(rows, seeds, args.last, sys.stdout)
    return 0 if all(r[3] == "PASS" for r in rows) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
