#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Compares how the clock-driven parts of the scene move in two stretches of frames.

Reads frame dumps of intro-capture (--dump-frames: per frame the 320x200 screen, then the
768-byte palette) and counts, for each part, the frames in which it differs from the frame
before: the palette pulse (palette entries 1 to 30, where dim_amount shows), the logo band
(rows 0 to 38, above the stars) and the scroller (rows 187 to 199). The fire and the
stars move every frame and are counted too. A late stretch (after an hour, or across
midnight) must move like the reference stretch from the start of a run: each part changes
in at least half as many frames, and in some.

Usage: check_motion.py REFERENCE.bin LATE.bin [LATE2.bin ...]
Exit code 0 when every late stretch moves, 1 otherwise.
"""
import sys

WIDTH, HEIGHT = 320, 200
SCREEN = WIDTH * HEIGHT
FRAME = SCREEN + 768

PARTS = {
    "palette pulse": lambda f: f[SCREEN + 3: SCREEN + 3 * 31],
    "logo band": lambda f: f[0: 39 * WIDTH],  # rows 39 and 40 hold stars too
    "scroller": lambda f: f[187 * WIDTH: SCREEN],
    "fire square": lambda f: b"".join(f[y * WIDTH + 110: y * WIDTH + 211] for y in range(50, 151)),
    "stars and all": lambda f: f[:SCREEN],
}


def changes(path):
    with open(path, "rb") as dump:
        data = dump.read()
    if len(data) % FRAME != 0 or not data:
        raise SystemExit(f"{path}: {len(data)} bytes is no whole number of frames")
    frames = [data[i: i + FRAME] for i in range(0, len(data), FRAME)]
    counts = {}
    for name, part in PARTS.items():
        pieces = [part(f) for f in frames]
        counts[name] = sum(1 for a, b in zip(pieces, pieces[1:]) if a != b)
        counts[name + " (distinct)"] = len(set(pieces))
    return len(frames), counts


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    reference_frames, reference = changes(sys.argv[1])
    status = 0
    for late_path in sys.argv[2:]:
        late_frames, late = changes(late_path)
        print(f"reference {reference_frames} frames, {late_path}: {late_frames} frames")
        for name in PARTS:
            ref, got = reference[name], late[name]
            ok = got > 0 and got * 2 >= ref * (late_frames - 1) / (reference_frames - 1)
            status |= 0 if ok else 1
            print(f"  {name:16} changed in {ref:4} / {got:4} frames, "
                  f"{reference[name + ' (distinct)']:4} / {late[name + ' (distinct)']:4} distinct"
                  f"  {'moving' if ok else 'STUCK'}")
    return status


if __name__ == "__main__":
    sys.exit(main())
