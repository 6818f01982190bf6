#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Render a text picture of data/sources through the master palette to a PNG.

    python3 data/sources/tools/preview_picture.py data/sources/face.txt face.png [--scale 4]

The palette is data/sources/palette.txt (entry k, red, green, blue, 0..63 each), found
beside the picture unless --palette names another file. Channels are widened from six to
eight bits as the display does it (v * 255 / 63, rounded). Only the standard library is used.
"""
import argparse
import os
import struct
import sys
import zlib


def read_palette(path):
    palette = [(0, 0, 0)] * 256
    with open(path, encoding="ascii") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            k, r, g, b = (int(w) for w in words)
            palette[k] = tuple((v * 255 + 31) // 63 for v in (r, g, b))
    return palette


def read_picture(path):
    """The picture as (width, height, rows of colour indices), in the source format."""
    with open(path, encoding="ascii") as f:
        lines = f.read().splitlines()
    width = height = None
    legend = {}
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if line.startswith("#") or not line.strip():
            continue
        words = line.split()
        if words[0] == "size":
            width, height = int(words[1]), int(words[2])
        elif words[0] == "legend":
            legend[words[1]] = int(words[2])
        elif words[0] == "pixels":
            break
        else:
            sys.exit(f"{path}:{i}: unexpected line {line!r}")
    rows = []
    for y in range(height):
        line = lines[i + y]
        if len(line) != width:
            sys.exit(f"{path}:{i + y + 1}: {len(line)} characters, {width} expected")
        rows.append([legend[c] for c in line])
    return width, height, rows


def write_png(path, width, height, rgb_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgb_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("picture")
    parser.add_argument("png")
    parser.add_argument("--scale", type=int, default=4)
    parser.add_argument("--palette")
    args = parser.parse_args()
    palette = read_palette(args.palette or
                           os.path.join(os.path.dirname(args.picture) or ".", "palette.txt"))
    width, height, rows = read_picture(args.picture)
    s = args.scale
    out = []
    for row in rows:
        line = []
        for index in row:
            line.extend(palette[index] * s)
        out.extend([line] * s)
    write_png(args.png, width * s, height * s, out)


if __name__ == "__main__":
    main()
