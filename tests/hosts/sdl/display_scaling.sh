#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The picture on a 1920x1080 output (the window made that size on a virtual X display of that
# size: with no window manager there, fullscreen would not resize the window):
#   1. sharp, the default: every screen pixel's device pixels alike, but on its edges, where
#      a device pixel is the blend of the two sides by the share it covers; the present log
#      has its header and a line for each picture, in order;
#   2. F6 switches to crisp: whole multiples, no blend, black around; saved as the setting;
#   3. --look crt: the picture is the CRT look's, as the CPU reference draws it; F4 gives the
#      scaling's picture back (sharp), saved as the setting;
#   4. --refresh 70 where the display lists no such mode says so in one line.
# Usage: display_scaling.sh INTRO DESKTOP_PROBE. Exits 77 (skipped) when a tool is missing.
set -u

intro=$1
probe=$2
source "$(dirname "$0")/../../support/virtual_display.sh"

for tool in Xvfb xdotool xwd; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb_pid=
intro_pid=
cleanup() {
    [ -n "$intro_pid" ] && kill "$intro_pid" 2>/dev/null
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
settings=$XDG_CONFIG_HOME/grumflax-intro/settings.ini

# run_intro NAME OPTION...: the intro in the background, silent, output in $work/NAME.*
run_intro() {
    local name=$1
    shift
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$intro" "$@" >"$work/$name.out" \
        2>"$work/$name.err" &
    intro_pid=$!
}

# finish NAME: ESC to WINDOW, then waits up to 15 s for the intro to end with exit 0.
finish() {
    local name=$1 rc
    [ -n "${window:-}" ] && xdotool windowfocus "$window" key Escape 2>/dev/null
    for _ in $(seq 150); do
        kill -0 "$intro_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$intro_pid" 2>/dev/null; then
        fail "$name: the intro did not end"
        kill -KILL "$intro_pid"
    fi
    wait "$intro_pid"
    rc=$?
    intro_pid=
    [ "$rc" -eq 0 ] || fail "$name: exit code $rc (standard error: $(cat "$work/$name.err"))"
}

# even SCALING FILE: waits up to 30 s for the window's picture to pass the probe (the note a
# key shows, and a resize, reach the picture a frame or two later).
even() {
    local deadline=$((SECONDS + 30))
    while :; do
        xwd -id "$window" -silent >"$2" 2>/dev/null &&
            "$probe" even "$2" "$1" >"$work/probe.out" 2>"$work/probe.err" && break
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.3
    done
    cat "$work/probe.out" "$work/probe.err"
    ! [ -s "$work/probe.err" ]
}

# full_size: the window at 0,0 and 1920x1080, the whole display.
full_size() {
    xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" 1920 1080
}

echo "== sharp, with a present log"
run_intro sharp --present-log "$work/present.log"
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    fail "sharp: no window ($(cat "$work/sharp.err"))"
else
    full_size
    even sharp "$work/sharp.xwd" || fail "sharp: the picture is not evenly scaled"
fi
finish sharp
log=$work/present.log
if ! [ -s "$log" ]; then
    fail "present log: not written"
else
    head -n1 "$log" | grep -q '^# intro present log: ' || fail "present log: no header: $(head -n1 "$log")"
    # Every other line: t_ns, refresh and frame, each picture after the one before.
    awk '
        /^#/ { next }
        !/^t_ns=[0-9]+ refresh=([0-9]+|\?) frame=[0-9]+ retrace=-?[0-9]+$/ { print "bad line: " $0; bad = 1; exit }
        {
            split($1, t, "="); split($2, r, "="); split($3, f, "=")
            if (n && (t[2] + 0 <= last_t || (r[2] != "?" && r[2] + 0 <= last_r) || f[2] + 0 < last_f)) {
                print "out of order: " $0; bad = 1; exit
            }
            last_t = t[2] + 0; last_r = r[2] + 0; last_f = f[2] + 0; n++
        }
        END { if (!bad && n < 10) { print "only " n " pictures"; bad = 1 } exit bad }
    ' "$log" >"$work/log.check" || fail "present log: $(cat "$work/log.check")"
fi

echo "== F6: crisp, and remembered"
run_intro crisp
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    fail "crisp: no window ($(cat "$work/crisp.err"))"
else
    full_size
    xdotool windowfocus "$window" key F6
    even crisp "$work/crisp.xwd" || fail "crisp: the picture is not in whole multiples"
fi
finish crisp
grep -qx 'scaling = crisp' "$settings" || fail "settings: the scaling is not remembered: $(cat "$settings")"

echo "== --look crt: the VGA monitor's look, and F4 back to sharp, remembered"
run_intro crt --look crt --scaling sharp
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    fail "crt: no window ($(cat "$work/crt.err"))"
else
    full_size
    deadline=$((SECONDS + 30))
    until xwd -id "$window" -silent >"$work/crt.xwd" 2>/dev/null &&
        "$probe" crt "$work/crt.xwd" >"$work/probe.out" 2>"$work/probe.err"; do
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.3
    done
    cat "$work/probe.out" "$work/probe.err"
    [ -s "$work/probe.err" ] && fail "crt: the picture is not the CRT look's"
    xdotool windowfocus "$window" key F4
    even sharp "$work/crt-off.xwd" || fail "crt: F4 did not give the sharp picture back"
fi
finish crt
grep -qx 'crt = false' "$settings" || fail "settings: the CRT look switched off is not remembered"
grep -q 'OpenGL 3.3' "$work/crt.err" && fail "crt: $(cat "$work/crt.err")"

echo "== --refresh 70 where the display has no such mode"
run_intro refresh --no-settings --fullscreen --refresh 70
window=$(find_window "$intro_pid")
[ -n "$window" ] || fail "refresh: no window ($(cat "$work/refresh.err"))"
finish refresh
grep -q 'lists no mode at 70 Hz or a multiple of it' "$work/refresh.err" ||
    fail "refresh: no line says the mode is missing: $(cat "$work/refresh.err")"
[ "$(grep -c 'lists no mode' "$work/refresh.err")" -eq 1 ] || fail "refresh: said more than once"

[ "$failures" -eq 0 ] && echo "all passed"
[ "$failures" -eq 0 ]
