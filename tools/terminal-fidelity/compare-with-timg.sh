#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How close the terminal host's picture is beside timg's (Debian's terminal video player)
# playing a video of the same frames: terminal-fidelity on both, in every mode and size.
# timg is for measuring only; it is no dependency of the build or the tests.
# Usage: compare-with-timg.sh BIN_DIR [FROM [COUNT]]
#   BIN_DIR: the build's bin/ (intro-capture, terminal-fidelity); frames FROM (default 200)
#   to FROM + COUNT - 1 (default 35).
# timg writes a new line after its picture's last row, so its screen is given one row more
# than its geometry (a terminal of the geometry's height would scroll under it). Its kitty
# output needs a terminal that reports its size in pixels: it runs on a pseudo-terminal of
# 10x20-pixel cells, and -U scales the picture up to the geometry as ours is.
set -euo pipefail

bin=$1 from=${2:-200} count=${3:-35}
command -v timg >/dev/null || { echo "timg is not installed (apt-get install timg)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
last=$((from + count - 1))

"$bin/intro-capture" -q --from "$from" --frames "$last" --video "$work/video.mp4" >/dev/null
"$bin/intro-capture" -q --from "$from" --frames "$last" --crf 0 --video "$work/lossless.mp4" \
    >/dev/null

# Runs a command on a pseudo-terminal of COLUMNS x ROWS cells of 10x20 pixels and keeps
# what it writes in FILE.
on_pty() {
    python3 - "$@" <<'PY'
import fcntl, os, pty, struct, sys, termios
columns, rows, out, command = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4:]
pid, fd = pty.fork()
if pid == 0:
    fcntl.ioctl(1, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, columns * 10, rows * 20))
    os.execvp(command[0], command)
with open(out, "wb") as f:
    while True:
        try:
            data = os.read(fd, 1 << 16)
        except OSError:
            break
        if not data:
            break
        f.write(data)
os.waitpid(pid, 0)
PY
}

fidelity() { "$bin/terminal-fidelity" "$@" --from "$from" --count "$count"; }

for size in 120x40 160x50; do
    columns=${size%x*} rows=${size#*x}
    taller="${columns}x$((rows + 1))"
    echo "== $size"
    fidelity ours --size "$size" --terminal=symbols --colors=full
    fidelity ours --size "$size" --terminal=symbols --colors=256
    fidelity ours --size "$size" --terminal=symbols --colors=16
    fidelity ours --size "$size" --terminal=sixel
    fidelity ours --size "$size" --terminal=kitty
    for video in video lossless; do
        timg -V -pq -g"$size" "$work/$video.mp4" >"$work/quarter.bin"
        echo -n "timg -pq ($video.mp4): "
        fidelity stream "$work/quarter.bin" --size "$taller"
        timg -V -pq --color8 -g"$size" "$work/$video.mp4" >"$work/quarter256.bin"
        echo -n "timg -pq --color8 ($video.mp4): "
        fidelity stream "$work/quarter256.bin" --size "$taller"
        on_pty "$columns" "$rows" "$work/kitty.bin" timg -V -pk -U -g"$size" "$work/$video.mp4"
        echo -n "timg -pk -U ($video.mp4): "
        fidelity stream "$work/kitty.bin" --size "$taller"
    done
done
