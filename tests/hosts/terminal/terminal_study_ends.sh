#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `intro --terminal --study` in a tmux pane always ends and never waits, one fresh intro a
# case: ESC, Ctrl-C, SIGINT, SIGTERM and SIGHUP end it with the closing lines and exit code 0,
# paused at a frame and in the middle of a seek that would take hours (whose progress the
# status line shows); Backspace stops such a seek at the frame shown before it; S where a
# pipe has the frame's name refuses it, says so, and study mode goes on.
# Usage: terminal_study_ends.sh path/to/intro. Exits 77 (skipped) without tmux.
set -euo pipefail

intro=$(realpath "$1")
source "$(dirname "$0")/tmux_pane.sh"

far=100000000
start=12:00:00.00

# open_study FRAME: study mode in a fresh pane, in WORK/saved, at FRAME of noon's run.
open_study() {
    rm -rf "$work/saved"
    mkdir "$work/saved"
    [ -n "${2:-}" ] && mkfifo "$work/saved/$2"
    new_pane "cd '$work/saved' && COLORTERM=truecolor '$intro' --terminal --study --start $start \
--frame $1 --no-sound 2>'$work/study.err'; echo \"EXIT=\$?\"; sleep 120"
    if [ "$1" = "$far" ]; then
        wait_for 30 "to frame $far: [0-9]+ %" || fail "the seek to frame $far shows no progress"
        wait_for 30 "about .* left" || fail "the seek to frame $far says nothing of how long"
    else
        wait_for 30 "(^|m)frame $1  " || fail "study mode did not open at frame $1"
    fi
}

# ended HOW: the pane shows the closing lines and exit code 0, the terminal given back.
ended() {
    wait_for_exit 30 || fail "$1: study mode did not end"
    grep -q '^EXIT=0$' <<<"$(plain)" || fail "$1: exit code is not 0"
    check_closing_lines "$1"
    check_screen_back "$1"
}

# end_by HOW: ends it as a person or the system would.
end_by() {
    case $1 in
        escape) tm send-keys -t intro Escape ;;
        ctrl-c) tm send-keys -t intro C-c ;;
        *) kill "-$1" "$(intro_pid)" ;;
    esac
}

for frame in 200 "$far"; do
    for how in escape ctrl-c INT TERM HUP; do
        name="$how at frame $frame"
        open_study "$frame"
        end_by "$how"
        ended "$name"
        echo "ok: $name ends with the closing lines and exit code 0"
    done
done

# Backspace stops the seek at the frame shown before it, and study mode goes on.
open_study "$far"
tm send-keys -t intro BSpace
wait_for 15 "(^|m)frame 1  .* paused" || fail "Backspace did not stop the seek at frame 1"
tm send-keys -t intro Right
wait_for 15 "(^|m)frame 2  " || fail "study mode did not go on after the seek stopped"
end_by escape
ended "ESC after a seek stopped"
echo "ok: Backspace stops a long seek at the frame before it"

# S where a pipe has the frame's name: refused, said, and the next frame saves.
open_study 200 frame-000200.png
tm send-keys -t intro s
wait_for 15 "not saved: .*frame-000200.png: neither a regular file nor a new one" ||
    fail "the save into a pipe was not refused on the status line"
tm send-keys -t intro Right s
wait_for 15 "saved \./frame-000201\.png" || fail "the next frame was not saved after the refusal"
[ -p "$work/saved/frame-000200.png" ] || fail "the pipe is gone"
end_by escape
ended "ESC after a refused save"
grep -q "frame-000200.png: neither a regular file nor a new one" "$work/study.err" ||
    fail "the refusal is not on standard error"
echo "ok: a save into a pipe is refused and said; study mode goes on"
