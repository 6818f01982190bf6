#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the fuzz targets' seed corpora from the embedded stream.

stream_reader_fuzz: a few images cut from the real stream (each a run of its blocks and
the end mark), with a header choosing the first restore_to and the kinds of read.
music_notation_fuzz: the score's strings, alone and all together, and a few short strings
that reach the notation's other commands.

Run from anywhere: fuzz/make-seeds.py (it rewrites fuzz/corpus/).
"""
import pathlib
import re
import struct

root = pathlib.Path(__file__).resolve().parent.parent
corpus = root / "fuzz" / "corpus"


def embedded_blocks():
    text = (root / "data" / "embedded_stream_image.inc").read_text()
    image = bytes(int(h, 16) for h in re.findall(r"0x([0-9a-fA-F]{2})", text))
    blocks, pos = [], 0
    while pos + 2 <= len(image):
        number = image[pos] | image[pos + 1] << 8
        if number == 0xFFFF:
            break
        end = image.index(0, pos + 2)
        blocks.append((number, image[pos + 2:end]))
        pos = end + 1
    return blocks


def image_of(blocks):
    out = bytearray()
    for number, text in blocks:
        out += struct.pack("<H", number) + text + b"\0"
    return bytes(out + b"\xff\xff\x01")


# Operations of the stream target, two bits each: 0 single, 1 integer, 2 string, 3 restore.
SINGLES, INTEGERS, STRINGS = 0x0000, 0x5555, 0xAAAA


def write_stream_seeds(blocks):
    by_number = dict(blocks)

    def run(first, last):
        return [(n, by_number[n]) for n in range(first, last + 1) if n in by_number]

    seeds = {
        "palette": (0, SINGLES, run(48, 56)),
        "picture_end": (0, SINGLES, run(410, 413)),
        "last_picture_block": (612, SINGLES, run(611, 612) + run(623, 624)),
        "between_blocks": (613, INTEGERS, run(611, 612) + run(623, 627)),
        "wire_object": (623, INTEGERS, run(623, 631)),
        "triangles_restore": (627, 0x7555, run(623, 631)),
        "score": (632, STRINGS, run(632, 645)),
        "score_mixed": (632, 0x9A6A, run(640, 645)),
        "past_the_end": (646, STRINGS, run(644, 645)),
    }
    # Numbers with more significant digits than the reader keeps (800), in both targets.
    long_items = ",".join([
        "2.5" + "0" * 900 + "1",
        "0.1" + "0" * 850 + "1D-0",
        "1" + "0" * 1000 + "e-1000",
        "-3.5" + "0" * 820,
    ])
    seeds["long_numbers"] = (0, SINGLES, [(48, b" " + long_items.encode())])
    seeds["long_integers"] = (0, INTEGERS, [(48, b" " + long_items.encode())])
    out = corpus / "stream_reader_fuzz"
    out.mkdir(parents=True, exist_ok=True)
    for name, (restore, pattern, seed_blocks) in seeds.items():
        header = struct.pack("<HH", restore, pattern)
        (out / name).write_bytes(header + image_of(seed_blocks))


def write_music_seeds(blocks):
    score = [text.decode("latin-1").strip().strip('"') for n, text in blocks if 632 <= n <= 644]
    out = corpus / "music_notation_fuzz"
    out.mkdir(parents=True, exist_ok=True)
    # Flag byte: 1 background (the score sets it itself), 0 foreground.
    (out / "score").write_bytes(b"\x01" + "\n".join(score).encode())
    for i, line in enumerate(score):
        (out / f"score_{632 + i}").write_bytes(b"\x01" + line.encode())
    others = {
        "defaults_normal": b"\x00T120L4A",
        "staccato_dots": b"\x00MST200L8C#..D-E.F+G;P4.",
        "numbered_notes": b"\x01N1N84N0;O0C<C>O6B>B",
        "lengths": b"\x00L64A64B1C32.MN O 3 d 1 6",
        "signs": b"\x01O+3L-1T+255P-0",
        "bad": b"\x00O7\nL0\nL65\nT31\nN85\nC-\nB#\nMX\nA12345",
        "full_queue": b"\x01" + b"L64" + b"A" * 60,
    }
    for name, data in others.items():
        (out / name).write_bytes(data)


blocks = embedded_blocks()
write_stream_seeds(blocks)
write_music_seeds(blocks)
