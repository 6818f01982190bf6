#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The intro in its window on a virtual X display (Xvfb, 1920x1080), as a user runs it:
#   1. the scene shows at 4:3 in a 1280x960 window (faces, fire), also when resized, the only
#      window it makes (not one made and replaced before it shows); ESC
#      ends it with the closing lines and exit 0; the sound recorded by SDL's disk driver
#      holds the score's first pitches;
#   2. closing the window ends it the same way;
#   3. so does SIGTERM (this run without sound: the timer then runs on the clock);
#   4. with no display at all only the closing lines come;
#   5. the window comes back as it was left (its size after 1., fullscreen by F11), options
#      count for their run without being saved, --no-settings neither reads nor writes;
#   6. a window stretched past the screen is saved at a size that fits, and a saved size
#      too large for the screen opens inside it.
# Usage: desktop_smoke.sh INTRO DESKTOP_PROBE. Exits 77 (skipped) when a tool is missing.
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
watcher_pid=
cleanup() {
    [ -n "$intro_pid" ] && kill "$intro_pid" 2>/dev/null
    [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null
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

# start_intro NAME [VAR=value...] [-- OPTION...]: runs the intro in the background, output
# in $work/NAME.*
start_intro() {
    local name=$1
    shift
    local vars=() options=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        vars+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    options=("$@")
    env "${vars[@]}" "$intro" "${options[@]}" >"$work/$name.out" 2>"$work/$name.err" &
    intro_pid=$!
}

# window_size ID: "WIDTHxHEIGHT" of the window.
window_size() {
    local WIDTH= HEIGHT=
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
    echo "${WIDTH}x${HEIGHT}"
}

# setting KEY: its value in the settings file.
setting() {
    sed -n "s/^$1 = //p" "$settings"
}

# no_window NAME: the failure, with what the intro had done by then.
no_window() {
    local state="still running"
    kill -0 "$intro_pid" 2>/dev/null || state="already ended"
    fail "$1: no window (the intro $state; standard error: $(cat "$work/$1.err"))"
}

# picture_at WIDTHxHEIGHT FILE: waits up to 30 s for the window to show the scene at that
# size (a resize reaches the picture with the intro's next frame), FILE the last screenshot.
picture_at() {
    local size=$1 file=$2 deadline=$((SECONDS + 30))
    while :; do
        xwd -id "$window" -silent >"$file" 2>/dev/null &&
            "$probe" picture "$file" "${size%x*}" "${size#*x}" 2>"$work/probe.err" >"$work/probe.out" &&
            break
        [ "$SECONDS" -lt "$deadline" ] || break
        sleep 0.2
    done
    cat "$work/probe.out" "$work/probe.err"
    ! [ -s "$work/probe.err" ]
}

# finish NAME: waits up to 15 s for the intro to end; checks exit 0 and the closing lines.
finish() {
    local name=$1 rc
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
    [ "$rc" -eq 0 ] || fail "$name: exit code $rc"
    [ "$(cat "$work/$name.out")" = "$closing_screen" ] ||
        fail "$name: standard output is not the closing screen: $(cat "$work/$name.out")"
    [ -s "$work/$name.err" ] && echo "$name: standard error: $(cat "$work/$name.err")"
}

screenshot() {
    xwd -id "$1" -silent >"$2" || fail "xwd of window $1"
}

echo "== ESC, with sound to a file"
# Every window of the intro's size made while it runs: the one it shows is the only one,
# not one it makes and replaces.
"$probe" windows >"$work/windows.txt" &
watcher_pid=$!
deadline=$((SECONDS + 30))
until grep -qx watching "$work/windows.txt" || [ "$SECONDS" -ge "$deadline" ]; do
    sleep 0.1
done
grep -qx watching "$work/windows.txt" || fail "escape: desktop_probe windows did not start"
start_intro escape SDL_AUDIODRIVER=disk "SDL_DISKAUDIOFILE=$work/sound.raw"
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    no_window escape
else
    sleep 3  # the scene: the faces and the fire
    screenshot "$window" "$work/default.xwd"
    "$probe" picture "$work/default.xwd" 1280 960 || fail "escape: the scene in the window"
    xdotool windowsize --sync "$window" 1000 500
    picture_at 1000x500 "$work/resized.xwd" || fail "escape: the scene resized"
    xdotool windowfocus "$window" key Escape
fi
finish escape
# Once the watcher has seen the window shown, it has seen every one made before it.
deadline=$((SECONDS + 30))
until [ -z "$window" ] || grep -qx "$window" "$work/windows.txt" || [ "$SECONDS" -ge "$deadline" ]; do
    sleep 0.1
done
kill "$watcher_pid"
wait "$watcher_pid" 2>/dev/null
watcher_pid=
[ -z "$window" ] || [ "$(grep -vx watching "$work/windows.txt")" = "$window" ] ||
    fail "escape: the window shown is $window; windows made: $(grep -vx watching "$work/windows.txt" | tr '\n' ' ')"
# The score opens A1 E4 A2 E3 A1 E4.
"$probe" tones "$work/sound.raw" 220 1319 440 659 220 1319 || fail "escape: the first notes"

echo "== closing the window"
start_intro close SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    no_window close
else
    "$probe" close "$window" || fail "close: could not ask the window to close"
fi
finish close

echo "== SIGTERM, without sound"
start_intro sigterm SDL_AUDIODRIVER=no-such-driver
window=$(find_window "$intro_pid")
[ -n "$window" ] || no_window sigterm
kill -TERM "$intro_pid"
finish sigterm

echo "== no display"
start_intro nodisplay -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=/nonexistent
finish nodisplay

echo "== the window as it was left"
# Resized to 1000x500 in the first run: a 667x500 picture, twice 320x240 to the nearest.
[ "$(setting scale)" = 2 ] || fail "settings: the resized window is not remembered: $(cat "$settings")"
start_intro remembered SDL_AUDIODRIVER=no-such-driver
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    no_window remembered
else
    [ "$(window_size "$window")" = 640x480 ] ||
        fail "remembered: the window is $(window_size "$window"), not 640x480"
    xdotool windowfocus "$window" key F11
    "$probe" close "$window" || fail "remembered: could not ask the window to close"
fi
finish remembered
[ "$(setting fullscreen)" = true ] || fail "settings: fullscreen is not remembered: $(cat "$settings")"

start_intro options SDL_AUDIODRIVER=no-such-driver -- --window --scale 3 --volume 20
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    no_window options
else
    [ "$(window_size "$window")" = 960x720 ] ||
        fail "options: the window is $(window_size "$window"), not 960x720"
    "$probe" close "$window" || fail "options: could not ask the window to close"
fi
finish options
[ "$(setting fullscreen)/$(setting scale)/$(setting volume)" = true/2/100 ] ||
    fail "settings: the options of a run were saved: $(cat "$settings")"

cp "$settings" "$work/settings.before"
start_intro nosettings SDL_AUDIODRIVER=no-such-driver -- --no-settings
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    no_window nosettings
else
    [ "$(window_size "$window")" = 1280x960 ] ||
        fail "nosettings: the window is $(window_size "$window"), not 1280x960"
    xdotool windowfocus "$window" key F11
    "$probe" close "$window" || fail "nosettings: could not ask the window to close"
fi
finish nosettings
cmp -s "$settings" "$work/settings.before" || fail "settings: --no-settings wrote the file"

echo "== a window larger than the desktop"
# Stretched past the 1920x1080 screen: saved no larger than fits it (4 x 320x240).
start_intro stretched SDL_AUDIODRIVER=no-such-driver -- --window
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    no_window stretched
else
    xdotool windowsize --sync "$window" 5000 4000
    "$probe" close "$window" || fail "stretched: could not ask the window to close"
fi
finish stretched
[ "$(setting scale)" = 4 ] || fail "settings: the stretched window is saved as $(setting scale)"
# Saved on a larger screen: it opens inside this one, whole, at the largest that fits.
sed -i 's/^scale = .*/scale = 16/' "$settings"
start_intro oversized SDL_AUDIODRIVER=no-such-driver -- --window
window=$(find_window "$intro_pid")
if [ -z "$window" ]; then
    no_window oversized
else
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
    [ "${WIDTH}x${HEIGHT}" = 1280x960 ] && [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] &&
        [ $((X + WIDTH)) -le 1920 ] && [ $((Y + HEIGHT)) -le 1080 ] ||
        fail "oversized: the window is ${WIDTH}x${HEIGHT} at $X,$Y, not 1280x960 inside 1920x1080"
    "$probe" close "$window" || fail "oversized: could not ask the window to close"
fi
finish oversized

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all desktop checks passed"
