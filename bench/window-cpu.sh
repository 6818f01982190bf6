#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's CPU beside a bare SDL program that shows a 320x200 texture 70 times a second
# (bare_sdl_present), in one run, on a virtual X display of 1920x1080: each program in a
# 1280x960 window for SECONDS, its CPU time (user and system) counted from /proc after its
# first two seconds. Further intro programs (an older build, say) are measured the same way.
# Usage: bench/window-cpu.sh BIN_DIR [SECONDS] [OTHER_INTRO...]   (BIN_DIR: build/release/bin)
set -euo pipefail
bin=$1
seconds=${2:-10}
shift $(( $# >= 2 ? 2 : 1 ))
source "$(dirname "$0")/../tests/support/virtual_display.sh"
work=$(mktemp -d)
trap '[ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid"; rm -rf "$work"' EXIT
start_virtual_display "$work"
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy
ticks=$(getconf CLK_TCK)
runs=0

# cpu PID: its user and system time so far, in clock ticks.
cpu() {
    awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# measure NAME COMMAND...: the command's CPU per second of its run, after its first two.
measure() {
    local name=$1
    shift
    runs=$((runs + 1))
    "$@" >/dev/null 2>"$work/run$runs.err" &
    local pid=$!
    sleep 2
    local before
    before=$(cpu "$pid")
    sleep "$seconds"
    local after
    after=$(cpu "$pid")
    kill -INT "$pid"
    wait "$pid" || true
    awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v n="$name" \
        'BEGIN { printf "%-28s %5.1f %% of a core\n", n, 100 * t / hz / s }'
}

measure "bare SDL, 70 Hz" "$bin/bare_sdl_present"
measure "intro (this build)" "$bin/intro" --no-settings --scale 4
for other in "$@"; do
    measure "intro ($other)" "$other" --no-settings --scale 4
done
