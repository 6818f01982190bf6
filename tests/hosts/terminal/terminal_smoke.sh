#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `intro --terminal` in a tmux pane of 120x40, seen through capture-pane: the scene is
# drawn (the faces' own colours as 24-bit escapes) and moves, a resize re-lays it, and ESC,
# SIGTERM and SIGHUP each end it with the four closing lines, exit code 0 and the terminal's
# line mode back (stty -a). A pane killed under it (a closed SSH session) ends it too.
# Usage: terminal_smoke.sh path/to/intro path/to/intro-capture. Exits 77 (skipped) without tmux.
set -euo pipefail

intro=$1 capture=$2
command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }

work=$(mktemp -d)
# A server of its own for each run, on a socket of its own: a new server on the socket of
# one that is still going away is taken for it, and goes with it.
run=0
socket=$work/tmux.0.sock
tm() { tmux -u -f /dev/null -S "$socket" "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
# Under AddressSanitizer: what the converter's and SDL's libraries keep until the process
# ends is theirs, not a leak of the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$work/last.txt" ]; then
        echo "--- last capture:" >&2
        cat -v "$work/last.txt" | cut -c1-200 | head -60 >&2
    fi
    exit 1
}

# The faces' colours as the display palette has them (entries 208..223, 6-bit values
# widened to 8 bits), from the headless capture's first frame.
face_colours() {
    "$capture" --frames 1 --dump-frames "$work/frame.bin" --quiet >/dev/null
    od -An -tu1 -v -j$((64000 + 208 * 3)) -N48 "$work/frame.bin" | tr -s ' ' '\n' |
        grep -v '^$' | paste - - - |
        awk '{ printf "%d;%d;%d\n", int(($1*255+31)/63), int(($2*255+31)/63), int(($3*255+31)/63) }' |
        sort -u
}

snap() {  # the pane with its colours, kept as the last capture for failure reports
    tm capture-pane -p -e -t intro >"$work/last.txt"
    cat "$work/last.txt"
}

# Starts the intro in a fresh pane; the shell after it reports the exit code and the
# terminal's settings on the normal screen.
start() {
    tm kill-server 2>/dev/null || true
    run=$((run + 1))
    socket=$work/tmux.$run.sock
    tm new-session -d -s intro -x 120 -y 40 \
        "COLORTERM=truecolor '$intro' --terminal --no-sound; echo \"EXIT=\$?\"; stty -a; sleep 120"
    tm set-option -t intro remain-on-exit on >/dev/null
}

intro_pid() {
    local shell_pid
    shell_pid=$(tm display-message -p -t intro '#{pane_pid}')
    pgrep -P "$shell_pid" -f -- "--terminal" | head -1
}

wait_for() {  # wait_for <seconds> <grep -E pattern>: until the pane shows it
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        snap | grep -qE -- "$2" && return 0
        sleep 0.2
    done
    return 1
}

colour_rows() {  # rows of the pane that carry 24-bit colours
    snap | grep -c -- '8;2;[0-9]*;[0-9]*;[0-9]*' || true
}

check_ending() {  # check_ending <how>
    wait_for 20 'EXIT=' || fail "$1: the program did not end"
    local plain
    plain=$(tm capture-pane -p -t intro)
    grep -q '^EXIT=0$' <<<"$plain" || fail "$1: exit code is not 0"
    for line in "Grumflax 64k intro, from the beginning, at least. ARE YOU GRUMFLAX?" \
        "soldiers of the temple: Zindle, vorn and Krumbe" "Disco DUCK and DIE!"; do
        grep -qF -- "$line" <<<"$plain" || fail "$1: closing line missing: $line"
    done
    grep -qE '(^|[ ;])icanon( |;|$)' <<<"$plain" || fail "$1: canonical input not back"
    grep -qE '(^|[ ;])echo( |;|$)' <<<"$plain" || fail "$1: echo not back"
    # The closing screen is in colour on the normal screen, and no picture is left there.
    snap | grep -qE $'\e\\[[0-9;]*m''ARE YOU GRUMFLAX' || fail "$1: closing screen not in colour"
    [ "$(colour_rows)" -eq 0 ] || fail "$1: picture cells left on the normal screen"
    echo "ok: $1"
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
