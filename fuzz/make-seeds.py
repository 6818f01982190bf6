#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the fuzz targets' seed corpora from the embedded stream.

stream_reader_fuzz: a few images cut from the real stream (each a run of its blocks and
the end mark), with a header choosing the first restore_to and the kinds of read.
music_notation_fuzz: the score's strings, alone and all together, and a few short strings
that reach the notation's other commands.
settings_file_fuzz: settings files as intro writes them and as users edit them.
terminal_input_fuzz: typed keys, escape sequences and the terminal's answers, in bursts.
intro_options_fuzz, capture_options_fuzz: command lines, the arguments NUL-separated.
archive_manifest_fuzz: the manifest of an archive's master as intro-capture writes it, and
a few that it refuses.
screen_model_fuzz: what programs write to a terminal for a picture: cells in colours,
cursor moves, a sixel image and kitty images, after the screen's size.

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


def write_seeds(target, seeds):
    out = corpus / target
    out.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (out / name).write_bytes(data)


def write_settings_seeds():
    # A header of three bytes, the settings the run ends with: flags (1 fullscreen, 2 muted,
    # 4 the clean voice), a scale and a volume.
    write_seeds("settings_file_fuzz", {
        "saved": b"\x00\x02\x64# saved\n[intro]\nfullscreen = false\nscale = 2\n"
                 b"voice = speaker\nvolume = 100\nmuted = false\n",
        "edited": b"\x07\x00\x32\xef\xbb\xbf; mine\r\n[intro]\r\nscale=0\r\n"
                  b"voice = clean\r\nvolume = 50 # quieter\r\nfuture = yes\r\n\r\n"
                  b"[other]\r\nkey = value\r\nfree text\r\n",
        "bad": b"\x05\x10\x00[intro\nfullscreen = maybe\nscale = 17\nvolume = -1\nmuted\n"
               b"[ intro ]\nmuted = true\n[]\n= x\nvolume = 7\nvolume = 8",
        "empty": b"\x01\x03\x0a",
        "other_section_only": b"\x02\x01\x01[other]\nscale = 3\n",
    })


def bursts(*parts):
    """Records of the terminal target: milliseconds since the last burst, length, bytes."""
    return b"".join(bytes([ms, len(data)]) + data for ms, data in parts)


def write_terminal_seeds():
    write_seeds("terminal_input_fuzz", {
        "typing": bursts((0, b"hello\r"), (40, b"\x7f\t\x01"), (40, "é£".encode())),
        "cursor_keys": bursts((0, b"\x1b[A\x1b[B\x1bOC\x1b[1;5D\x1b[3~\x1b[15~")),
        "sound_keys": bursts((0, b"\x1b[18~\x1b[19~\x1b[20~\x1b[21~")),
        "escape_alone": bursts((0, b"\x1b"), (150, b"a"), (0, b"\x1b"), (20, b"[2")),
        "alt_and_ctrl_c": bursts((0, b"\x1bx\x1b\x1b"), (5, b"\x03")),
        "answers": bursts((0, b"\x1b[?62;4;22c\x1b_Gi=31;OK\x1b\\\x1b[?2026;2$y"),
                          (10, b"\x1b]11;rgb:0000/0000/0000\x07\x1b[12;40R")),
    })


def arguments(*args):
    return "\0".join(args).encode()


def write_command_line_seeds():
    write_seeds("intro_options_fuzz", {
        "window": arguments("--window", "--scale=3", "--display", "1", "--sound=clean"),
        "terminal": arguments("--terminal=sixel", "--colors=256", "--mute", "--no-settings"),
        "short_and_prefix": arguments("-f", "--vol", "40", "--term", "--", "extra"),
        "bad": arguments("--scale", "99", "--terminal", "kitty", "--nope"),
        "study": arguments("--study", "--start=23:59:58.00", "--frame", "700"),
    })
    write_seeds("capture_options_fuzz", {
        "wav": arguments("-q", "--frames", "35", "--wav", "out.wav", "--sound", "clean",
                         "--volume", "60"),
        "png": arguments("--seconds", "2.5", "--from", "10", "--png", "dir", "--scale", "2",
                         "--aspect", "--start", "23:59:59.99"),
        "video": arguments("--frames", "70", "--video", "a.mkv", "--lossless",
                           "--dump-frames", "f", "--dump-notes", "n"),
        "bad": arguments("--frames", "1", "--seconds", "1", "--crf", "52", "--video", "a.avi"),
    })


def screen(columns, rows, cell_width, cell_height, data):
    """The screen target's input: the screen's size and its cells', then the bytes."""
    return bytes([columns - 1, rows - 1, cell_width - 1, cell_height - 1]) + data


def write_screen_seeds():
    write_seeds("screen_model_fuzz", {
        "cells": screen(12, 6, 4, 8, "\x1b[?2026h\x1b[2J\x1b[2;3H\x1b[38;2;200;10;0;48;5;17m"
                        "\u2580\u2584\u259a\U0001fb1d \x1b[m\x1b[4;1H\x1b[7mab\x1b[K"
                        "\x1b[2A\x1b[3C\x1b[90;101mxyz\x1b[?2026l".encode()),
        "wrap_and_scroll": screen(4, 2, 2, 4, b"abcdefghij\r\nk\x1b[?7lmnopq\x1b[H\x1b[2X"),
        "sixel": screen(8, 4, 4, 6, b"\x1b[2;2H\x1bP0;1;0q\"1;1;8;12#0;2;0;0;0#1;2;100;0;0"
                        b"#2;1;120;50;100#1!4~$#2??@@-#1~~\x1b\\\x1b[?80h\x1bPq#3;2;0;0;99N\x1b\\"),
        "kitty": screen(8, 4, 4, 6, b"\x1b[1;2H\x1b_Ga=T,i=1,p=1,f=24,s=2,v=1,c=3,r=2,m=1;/wAA"
                        b"\x1b\\\x1b_Gm=0;AAD/\x1b\\\x1b_Ga=f,r=1,i=1,x=1,f=24,s=1,v=1;/wAA\x1b\\"
                        b"\x1b_Ga=p,i=1,p=2,x=1,w=1,c=1,r=1,C=1\x1b\\\x1b_Ga=d,d=i,i=1\x1b\\"),
        "kitty_frames": screen(6, 3, 2, 2, b"\x1b_Ga=T,i=4,f=24,s=2,v=1,c=2,r=1;/wAAAAD/\x1b\\"
                               b"\x1b_Ga=f,i=4,c=1,f=24,s=1,v=1;AAD/\x1b\\\x1b_Ga=a,i=4,c=2\x1b\\"
                               b"\x1b_Ga=c,i=4,r=1,c=2,x=1,X=0,w=1,h=1\x1b\\ab\x1b[3b"),
        "kitty_compressed": screen(4, 2, 3, 3, b"\x1b_Ga=T,f=24,o=z,s=1,v=1;eJz7z8AAAAMAAQA=\x1b\\"),
        "broken": screen(3, 3, 2, 2, b"\x1b[1;2;\n\xff\xe2\x96\x1b]0;t\x07\x1b[?1049h"
                         b"\x1bP1;1q!99999~\x1b\\\x1b_Ga=T,f=100;AAAA\x1b\\\x1bc\x1b(B\x1bP"),
    })


def write_manifest_seeds():
    digest = "0123456789abcdef" * 4
    manifest = (
        '{\n  "manifest": "intro-capture archive manifest 1",\n'
        '  "program": "intro-capture (Grumflax 64k intro) 1.0",\n  "version": "1.0",\n'
        '  "start": "12:00:00.00",\n'
        '  "frames": {"first": 1, "last": 245, "count": 245, "per_second": 35},\n'
        '  "video": {"file": "intro.mkv", "codec": "ffv1", "width": 320, "height": 200, '
        '"sample_aspect_ratio": "5:6", "frame_format": "rgb24"},\n'
        '  "sound": {"voice": "speaker", "volume": 100, "codec": "flac", "sample_rate": 48000, '
        '"channels": 1, "sample_format": "s16le"},\n'
        '  "command_line": ["intro-capture", "--preset", "archive", "--video", "intro.mkv"],\n'
        '  "sha256": {\n    "file": "' + digest + '",\n    "frames": "' + digest + '",\n'
        '    "pcm": "' + digest + '"\n  }\n}\n')
    write_seeds("archive_manifest_fuzz", {
        "manifest": manifest.encode(),
        "elsewhere": manifest.replace('"intro.mkv", "codec"', '"../intro.mkv", "codec"').encode(),
        "escapes": manifest.replace("intro.mkv", "t\\u00e9\\ud83d\\ude00 \\\"1\\\".mkv").encode(),
        "nested": b'{"a": [[[{"b": [1.5e-3, -0, true, false, null, "\\n"]}]]]}',
    })


blocks = embedded_blocks()
write_stream_seeds(blocks)
write_music_seeds(blocks)
write_settings_seeds()
write_terminal_seeds()
write_command_line_seeds()
write_screen_seeds()
write_manifest_seeds()
