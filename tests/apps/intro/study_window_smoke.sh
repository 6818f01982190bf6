#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Study mode in the window on a virtual X display, driven by xdotool: opened paused at a
# frame, stepped forward and back, each frame saved with S is the capture's PNG of that
# frame to the byte, and so is the frame reached after playing on out of study mode; a frame
# saved with a layer hidden is named for it and is no capture's; ESC ends with the closing
# lines and exit 0. The host's keys there (F7 to F11) are saved as the live window's are.
# Usage: study_window_smoke.sh INTRO INTRO_CAPTURE. Exits 77 (skipped) when a tool is missing.
set -u

intro=$(realpath "$1")
capture=$(realpath "$2")
source "$(dirname "$0")/../../support/virtual_display.sh"

for tool in Xvfb xdotool; do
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

# wait_for TEST: up to 15 s for the test to hold.
wait_for() {
    for _ in $(seq 150); do
        eval "$1" && return 0
        sleep 0.1
    done
    return 1
}

mkdir "$work/saved" "$work/captured"
start=12:00:00.00
(cd "$work/saved" && exec "$intro" --study --start "$start" --frame 200 --no-settings \
    --no-sound >"$work/intro.out" 2>"$work/intro.err") &
intro_pid=$!

if ! wait_for 'grep -q "^intro: study mode from $start, frame 200" "$work/intro.err"'; then
    fail "study mode did not start: $(cat "$work/intro.err")"
    exit 1
fi
window=$(find_window "$intro_pid")
[ -n "$window" ] || { fail "no window"; exit 1; }

# press KEY...: the keys to the window, one by one.
press() {
    for key in "$@"; do
        xdotool key --window "$window" "$key"
    done
}

# saved FRAME: waits for the PNG of FRAME and holds it against the capture's.
saved() {
    local name
    name=$(printf 'frame-%06d.png' "$1")
    if ! wait_for "[ -s '$work/saved/$name' ]"; then
        fail "frame $1 was not saved ($(cat "$work/intro.err"))"
        return
    fi
    "$capture" --start "$start" --from "$1" --frames "$1" --png "$work/captured" --quiet >/dev/null
    cmp -s "$work/saved/$name" "$work/captured/$name" ||
        fail "the saved frame $1 is not the capture's"
    grep -q "intro-capture --start $start --from $1 --frames $1 --png " "$work/intro.err" ||
        fail "no capture command printed for frame $1"
}

press s
saved 200
press Right Right Right Left s
saved 202
press Left Left Left Left s
saved 198
# With the picture split crisp and CRT (C), stepping and saving go on as before: the split is
# only what the window shows, and the frame saved is still the capture's.
press c Left s
saved 197
press c
# A frame typed after G, then the video players' keys for one frame each way.
press g 3 0 0 Return s
saved 300
press period period comma s
saved 301
# Play, pause, then one frame back from wherever it stopped: still a capture's frame.
press space
sleep 0.3
press space Left
press s
if wait_for "[ \$(ls '$work/saved' | wc -l) -ge 7 ]"; then
    latest=$(ls "$work/saved" | sort |
        grep -v -e frame-000197 -e frame-000198 -e frame-000200 -e frame-000202 -e frame-000300 -e frame-000301 |
        head -n1)
    frame=$(echo "$latest" | sed 's/frame-0*\([0-9]*\)\.png/\1/')
    [ -n "$frame" ] && saved "$frame"
else
    fail "the frame after play and pause was not saved"
fi
# F5 leaves study mode and the run plays on from the frame shown; F5 again comes back at the
# frame it reached, of the same run: the frame saved there is the capture's.
press F5
if wait_for 'grep -q "^intro: playing on from frame" "$work/intro.err"'; then
    sleep 0.5
    press F5
    if wait_for 'grep -q "^intro: study mode again at frame" "$work/intro.err"'; then
        again=$(grep "^intro: study mode again at frame" "$work/intro.err" | sed 's/.* frame //')
        played=$(grep "^intro: playing on from frame" "$work/intro.err" | sed 's/.* frame //')
        [ "$again" -gt "$played" ] || fail "playing on from $played came back at $again"
        press s
        saved "$again"
    else
        fail "F5 did not come back to study mode"
    fi
else
    fail "F5 did not leave study mode to play on"
fi
# A hidden layer: the picture saved is named for it, and differs from the frame.
press 4 s
if wait_for "ls '$work/saved' | grep -q -- '-without-stars.png'"; then
    hidden=$(ls "$work/saved" | grep -- '-without-stars.png' | head -n1)
    plain=${hidden%-without-stars.png}.png
    cmp -s "$work/saved/$hidden" "$work/captured/$plain" &&
        fail "hiding the stars changed nothing in $hidden"
else
    fail "the frame without the stars was not saved"
fi

# A range out: the A-B loop's frames saved with E, each the capture's for that range.
press 0 Home a Right Right Right b e
if wait_for 'grep -q "^intro: saved frames 1..4 in " "$work/intro.err"'; then
    mkdir "$work/range"
    "$capture" --start "$start" --from 1 --frames 4 --png "$work/range" --quiet >/dev/null
    for name in frame-000001.png frame-000002.png frame-000003.png frame-000004.png; do
        cmp -s "$work/saved/$name" "$work/range/$name" || fail "the range's $name is not the capture's"
    done
    grep -q "intro-capture --start $start --from 1 --frames 4 --png " "$work/intro.err" ||
        fail "no capture command for the range"
else
    fail "E did not save the loop's frames: $(tail -3 "$work/intro.err")"
fi

press Escape
if ! wait_for '! kill -0 "$intro_pid" 2>/dev/null'; then
    fail "ESC did not end the intro"
else
    wait "$intro_pid"
    rc=$?
    intro_pid=
    [ "$rc" -eq 0 ] || fail "exit code $rc after ESC"
    grep -q "^Disco DUCK and DIE!" "$work/intro.out" || fail "no closing lines after ESC"
    # Study mode reports on standard error: standard output is the closing screen alone.
    grep -q "intro: \|intro-capture" "$work/intro.out" && fail "study mode wrote on standard output"
fi

# The host's keys in study mode are the window's, and what they set is saved as anywhere
# else: F8 twice is volume 80, F11 is fullscreen, and a held F7 (a press and its repeats)
# mutes once.
settings=$XDG_CONFIG_HOME/grumflax-intro/settings.ini
(cd "$work/saved" && SDL_AUDIODRIVER=no-such-driver exec "$intro" --study --frame 100 \
    >"$work/keys.out" 2>"$work/keys.err") &
intro_pid=$!
if wait_for 'grep -q "^intro: study mode from .*, frame 100" "$work/keys.err"' &&
    window=$(find_window "$intro_pid") && [ -n "$window" ]; then
    press F8 F8 F11
    xdotool keydown --window "$window" F7 F7 F7 F7
    xdotool keyup --window "$window" F7
    press Escape
    if wait_for '! kill -0 "$intro_pid" 2>/dev/null'; then
        wait "$intro_pid"
        intro_pid=
        saved_settings=$(sed -n 's/^\(volume\|muted\|fullscreen\) = //p' "$settings" 2>/dev/null |
            tr '\n' ' ')
        [ "$saved_settings" = "true 80 true " ] ||
            fail "study mode's keys were not saved (fullscreen, volume, muted: $saved_settings)"
    else
        fail "ESC did not end study mode"
    fi
else
    fail "study mode did not start for the host's keys: $(cat "$work/keys.err")"
fi
[ -n "$intro_pid" ] && kill "$intro_pid" 2>/dev/null && intro_pid=

# From the live run: F5 opens study mode at the live run's frame, from the time of day the
# live run started; the frame saved there is the capture's for that start; F5 plays on and
# ESC ends it.
rm -f "$work/saved"/* "$work/captured"/*
(cd "$work/saved" && exec "$intro" --no-settings --no-sound >"$work/live.out" 2>"$work/live.err") &
intro_pid=$!
window=$(find_window "$intro_pid")
[ -n "$window" ] || { fail "no window for the live run: $(cat "$work/live.err")"; exit 1; }
sleep 1  # some frames of the live run
press F5
if wait_for 'grep -q "^intro: study mode from" "$work/live.err"'; then
    line=$(grep "^intro: study mode from" "$work/live.err")
    start=$(echo "$line" | sed 's/^intro: study mode from \([0-9:.]*\), frame .*/\1/')
    frame=$(echo "$line" | sed 's/.*, frame \([0-9]*\)$/\1/')
    press s
    mv "$work/intro.err" "$work/intro.first.err"
    ln -s "$work/live.err" "$work/intro.err"
    saved "$frame"
    press F5 Escape
    if wait_for '! kill -0 "$intro_pid" 2>/dev/null'; then
        wait "$intro_pid"
        rc=$?
        intro_pid=
        [ "$rc" -eq 0 ] || fail "exit code $rc after F5 and ESC"
        grep -q "^Disco DUCK and DIE!" "$work/live.out" || fail "no closing lines after F5 and ESC"
    else
        fail "ESC did not end the live run after study mode"
    fi
else
    fail "F5 did not open study mode from the live run: $(cat "$work/live.err")"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "study mode in the window: every frame saved is the capture's"
