#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `intro --terminal` in a tmux pane of 120x40, seen through capture-pane: the scene is
# drawn (the faces' own colours as 24-bit escapes) and moves, a resize re-lays it, and ESC,
# SIGTERM and SIGHUP each end it with the four closing lines, exit code 0 and the terminal's
# line mode back (stty -a). A pane killed under it (a closed SSH session) ends it too.
# Usage: terminal_smoke.sh path/to/intro path/to/intro-capture. Exits 77 (skipped) without tmux.
set -euo pipefail

intro=$1 capture=$2
source "$(dirname "$0")/tmux_pane.sh"

# The faces' colours as the display palette has them (entries 208..223, 6-bit values
# widened to 8 bits), from the headless capture's first frame.
face_colours() {
    "$capture" --frames 1 --dump-frames "$work/frame.bin" --quiet >/dev/null
    od -An -tu1 -v -j$((64000 + 208 * 3)) -N48 "$work/frame.bin" | tr -s ' ' '\n' |
        grep -v '^$' | paste - - - |
        awk '{ printf "%d;%d;%d\n", int(($1*255+31)/63), int(($2*255+31)/63), int(($3*255+31)/63) }' |
        sort -u
}

mapfile -t faces < <(face_colours)
[ ${#faces[@]} -ge 8 ] || fail "could not read the faces' colours"

# 1. Drawn, in the faces' colours, moving; then a resize; then ESC.
start
wait_for 20 '8;2;' || fail "no 24-bit picture appeared"
sleep 3
first=$(snap)
seen=0
for colour in "${faces[@]}"; do
    grep -qE -- "[34]8;2;$colour(m|;)" <<<"$first" && seen=$((seen + 1))
done
[ $seen -ge 4 ] || fail "only $seen of the faces' ${#faces[@]} colours on the screen"
echo "ok: the faces' colours are drawn ($seen of ${#faces[@]})"
[ "$(colour_rows)" -ge 38 ] || fail "the picture does not fill the pane's 40 rows"
sleep 1
[ "$(snap)" != "$first" ] || fail "the picture does not move"
echo "ok: the picture moves"

tm resize-window -t intro -x 160 -y 50
deadline=$((SECONDS + 10))
until [ "$(colour_rows)" -ge 48 ]; do
    [ $SECONDS -lt $deadline ] || fail "the picture was not re-laid after the resize"
    sleep 0.2
done
echo "ok: a resize re-lays the picture"

tm send-keys -t intro Escape
check_ending "ESC"

# 2. and 3. The end signals.
for signal in TERM HUP; do
    start
    wait_for 20 '8;2;' || fail "SIG$signal: no picture appeared"
    sleep 1
    kill -s "$signal" "$(intro_pid)"
    check_ending "SIG$signal"
done

# 4. The pane killed under the program, as a closed SSH session leaves it: it ends.
start
wait_for 20 '8;2;' || fail "hangup: no picture appeared"
pid=$(intro_pid)
# The server goes with its last pane; its client may say so.
tm kill-pane -t intro 2>/dev/null || true
deadline=$((SECONDS + 10))
while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program outlived its terminal"
    sleep 0.2
done
echo "ok: the program ends with its terminal"
