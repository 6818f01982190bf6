#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What `intro --terminal` sends and what it costs: runs it in a detached tmux pane of the
# given size, lets the scene start, then counts the bytes it writes (tmux pipe-pane) and
# the CPU time it takes (/proc) over a number of seconds.
# Usage: measure.sh path/to/intro COLUMNS ROWS MODE [SECONDS] [-- more intro options]
#   MODE: symbols, sixel or kitty (passed as --terminal=MODE)
set -euo pipefail

intro=$1 columns=$2 rows=$3 mode=$4
seconds=${5:-10}
shift $(($# < 5 ? $# : 5))
[ "${1:-}" = "--" ] && shift
extra=("$@")

work=$(mktemp -d)
socket=$work/tmux.sock
tm() { tmux -u -f /dev/null -S "$socket" "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

tm new-session -d -s m -x "$columns" -y "$rows" \
    "COLORTERM=truecolor exec '$intro' --terminal=$mode --no-sound ${extra[*]:-}"
sleep 5  # the start-up and the first frames
pid=$(tm display-message -p -t m '#{pane_pid}')
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

tm pipe-pane -t m -o "cat > '$work/bytes'"
start_ticks=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
end_ticks=$(cpu_ticks)
end_ns=$(date +%s%N)
tm pipe-pane -t m
sleep 0.2

bytes=$(stat -c %s "$work/bytes")
# Frames sent are not counted: a frame is what changed (rows of cells, or several sixel
# images or kitty edits, or nothing), with nothing between two frames to tell them apart.
hz=$(getconf CLK_TCK)
awk -v b="$bytes" -v t0="$start_ns" -v t1="$end_ns" -v c0="$start_ticks" -v c1="$end_ticks" \
    -v hz="$hz" -v mode="$mode" -v size="${columns}x${rows}" 'BEGIN {
        s = (t1 - t0) / 1e9
        printf "%s %s: %.0f bytes/s (%.2f MB/s), CPU %.1f%% of one core\n", size, mode,
               b / s, b / s / 1e6, 100 * (c1 - c0) / hz / s
    }'
