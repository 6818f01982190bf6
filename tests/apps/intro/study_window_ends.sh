#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Study mode in the window always ends and never waits, on a virtual X display driven by
# xdotool, one fresh intro a case:
#  - every way to end (ESC, SIGINT, SIGTERM, SIGHUP, the window's close) ends it with the
#    closing screen and exit 0, paused at a frame and in the middle of a seek that would take
#    hours;
#  - Backspace stops such a seek and stays at the frame shown before it;
#  - a drag on the timeline to the bar's end and on past it, the pointer never leaving the
#    bar, goes to the bar's last frame, not beyond the span the bar showed;
#  - S where a pipe has the frame's name refuses to write it, says so, and the window goes on.
# Every wait is a poll with a generous deadline.
# Usage: study_window_ends.sh INTRO [DESKTOP_PROBE]. The close cases need the probe (it asks
# the window to close as a window manager does). Exits 77 (skipped) when a tool is missing.
set -u

intro=$(realpath "$1")
probe=${2:+$(realpath "$2")}
source "$(dirname "$0")/../../support/virtual_display.sh"

for tool in Xvfb xdotool mkfifo import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=
intro_pid=
cleanup() {
    [ -n "$intro_pid" ] && kill -KILL "$intro_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! start_virtual_display "$work"; then
    echo "skipped"
    exit 77
fi
use_window_test_environment "$work"

# wait_for TEST [TENTHS]: polls TEST until it holds, for up to TENTHS tenths of a second
# (30 s unless given).
wait_for() {
    for _ in $(seq "${2:-300}"); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

far=100000000  # hours of running from the first frame
start=12:00:00.00

# open_study CASE FRAME: the intro in study mode at FRAME of noon's run, saving into
# WORK/CASE; sets intro_pid, window, out, err. Returns 1 when it did not start.
open_study() {
    local name=$1 frame=$2
    dir=$work/$name
    mkdir -p "$dir"
    out=$dir/intro.out
    err=$dir/intro.err
    (cd "$dir" && exec "$intro" --study --start "$start" --frame "$frame" --no-settings \
        --no-sound >"$out" 2>"$err") &
    intro_pid=$!
    window=$(find_window "$intro_pid")
    if [ -z "$window" ] || ! wait_for 'grep -q "^intro: study mode from" "$err"'; then
        fail "$name: study mode did not open: $(cat "$err")"
        kill -KILL "$intro_pid" 2>/dev/null
        intro_pid=
        return 1
    fi
}

# seeking NAME: waits until the seek to $far is under way and has said how long it takes.
seeking() {
    wait_for 'grep -q "^intro: going to frame $far takes" "$err"' ||
        fail "$1: the seek to frame $far said nothing of how long it takes"
}

# ended NAME: the intro has ended within the deadline, with exit 0 and the closing screen;
# otherwise it is killed.
ended() {
    local name=$1 rc
    if ! wait_for '! kill -0 "$intro_pid" 2>/dev/null'; then
        fail "$name: still running 30 s later"
        kill -KILL "$intro_pid" 2>/dev/null
        intro_pid=
        return
    fi
    wait "$intro_pid"
    rc=$?
    intro_pid=
    [ "$rc" -eq 0 ] || fail "$name: exit code $rc"
    grep -q "^Disco DUCK and DIE!" "$out" || fail "$name: no closing screen"
}

# end_by HOW: ends the intro as a person or the system would.
end_by() {
    case $1 in
        escape) xdotool key --window "$window" Escape ;;
        close) "$probe" close "$window" ;;
        *) kill "-$1" "$intro_pid" ;;
    esac
}

# saved NAME FRAME: the PNG of FRAME appears in the case's folder.
saved() {
    local name=$1 file
    file=$(printf 'frame-%06d.png' "$2")
    wait_for "[ -s '$dir/$file' ]" || fail "$name: frame $2 was not saved: $(cat "$err")"
}

# --- Every way to end, paused and during a long seek -------------------------------------
ways=(escape INT TERM HUP)
[ -n "$probe" ] && ways+=(close)
for state in paused seeking; do
    for how in "${ways[@]}"; do
        name=$state-$how
        frame=200
        [ "$state" = seeking ] && frame=$far
        open_study "$name" "$frame" || continue
        [ "$state" = seeking ] && seeking "$name"
        end_by "$how"
        ended "$name"
    done
done

# --- Backspace stops a long seek at the frame shown before it -----------------------------
if open_study stop "$far"; then
    seeking stop
    xdotool key --window "$window" BackSpace s
    saved stop 1
    end_by escape
    ended stop
fi

# --- A drag to the timeline's end and past it ---------------------------------------------
# The timeline is found on the window's picture, by its own grey (no colour of the scene's
# palette has it): its rows in the column a quarter of the way across, then its end along
# the middle one.
timeline_grey='#404040|#606060'
# timeline_rows: the rows of the timeline's grey on a fresh picture of the window.
timeline_rows() {
    import -window "$window" "$dir/window.png" 2>/dev/null &&
        rows=$(convert "$dir/window.png" -crop "1x$HEIGHT+$((WIDTH / 4))+0" +repage -depth 8 \
            txt:- | grep -E "$timeline_grey" | sed 's/^0,\([0-9]*\):.*/\1/') &&
        [ -n "$rows" ]
}
if open_study drag 1; then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The window may not have drawn its first picture yet on a loaded machine.
    wait_for timeline_rows 100
    if [ -z "$rows" ]; then
        fail "drag: no timeline on the window's picture"
    else
        y=$((($(echo "$rows" | head -n1) + $(echo "$rows" | tail -n1)) / 2))
        end=$(convert "$dir/window.png" -crop "${WIDTH}x1+0+$y" +repage -depth 8 txt:- |
            grep -E "$timeline_grey" | tail -n1 | sed 's/^\([0-9]*\),.*/\1/')
        xdotool mousemove --window "$window" $((end / 2)) "$y" mousedown 1
        for step in 8 4 2 1; do
            xdotool mousemove --window "$window" $((end - end / (2 * step))) "$y"
        done
        # On at the end, every motion an event there, the last ones just past the bar's end.
        for step in $(seq 0 12); do
            xdotool mousemove --window "$window" $((end - 3 + step)) "$y"
        done
        xdotool mouseup 1
        xdotool key --window "$window" s
        # The bar spans the first ten minutes: its last column is frame 21000.
        saved drag 21000
    fi
    end_by escape
    ended drag
fi

# --- S where a pipe has the frame's name --------------------------------------------------
mkdir -p "$work/pipe"
mkfifo "$work/pipe/frame-000200.png"
if open_study pipe 200; then
    xdotool key --window "$window" s
    wait_for 'grep -q "frame-000200.png: neither a regular file nor a new one" "$err"' ||
        fail "pipe: no refusal on standard error: $(cat "$err")"
    [ -p "$dir/frame-000200.png" ] || fail "pipe: the pipe is gone"
    # The window goes on: the next frame saves.
    xdotool key --window "$window" Right s
    saved pipe 201
    end_by escape
    ended pipe
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "study mode in the window: every way ends it, seeks stop, drags stay on the bar"
