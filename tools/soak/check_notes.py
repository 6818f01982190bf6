#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks a note log of intro-capture (--dump-notes) for the score's steady loop.

The log has one line per queue entry the player took: "tick kind duration divisor". In
the scene every entry is one step of the score: a note or rest (kind 1) of 16 ticks, and
each is taken exactly when the one before has sounded, so entry k comes at tick
first + 16k. The divisors repeat with the score's 256 steps. Any gap (the queue ran dry),
drift (an entry early or late) or break of the pattern is reported with its line.

Usage: check_notes.py NOTES [--steps 256] [--ticks 16]
Exit code 0 when the log is exactly periodic, 1 otherwise.
"""
import argparse
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("notes")
    parser.add_argument("--steps", type=int, default=256, help="steps in one pass of the score")
    parser.add_argument("--ticks", type=int, default=16, help="ticks of one step")
    args = parser.parse_args()

    entries = []
    with open(args.notes) as log:
        for line in log:
            tick, kind, duration, divisor = (int(f) for f in line.split())
            entries.append((tick, kind, duration, divisor))
    if len(entries) < args.steps:
        print(f"only {len(entries)} entries: less than one pass of {args.steps} steps")
        return 1

    faults = []
    first_tick = entries[0][0]
    pattern = [e[3] for e in entries[: args.steps]]
    for k, (tick, kind, duration, divisor) in enumerate(entries):
        where = f"line {k + 1} (tick {tick})"
        if kind != 1:
            faults.append(f"{where}: kind {kind}, not a note or rest")
        if duration != args.ticks:
            faults.append(f"{where}: {duration} ticks, not {args.ticks}")
        expected_tick = first_tick + args.ticks * k
        if tick != expected_tick:
            faults.append(f"{where}: expected at tick {expected_tick}, off by {tick - expected_tick}")
        if divisor != pattern[k % args.steps]:
            faults.append(f"{where}: divisor {divisor}, the pass before had {pattern[k % args.steps]}")
        if len(faults) >= 20:
            break

    last_tick = entries[-1][0]
    seconds = (last_tick - first_tick) * 2048 / 1193182
    print(f"{len(entries)} entries, {len(entries) / args.steps:.2f} passes of {args.steps} steps, "
          f"ticks {first_tick} to {last_tick} ({seconds:.1f} s of music)")
    if faults:
        print("NOT periodic:")
        for fault in faults:
            print("  " + fault)
        return 1
    print(f"exactly periodic: every entry {args.ticks} ticks after the one before, "
          f"the divisors repeating every {args.steps} steps")
    return 0


if __name__ == "__main__":
    sys.exit(main())
