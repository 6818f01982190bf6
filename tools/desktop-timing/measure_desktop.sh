#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures the intro's window on a virtual X display of 1920x1080 (its window then opens at
# 1280x960) against the floor of a bare program presenting as often into as large a
# window. Usage: measure_desktop.sh BUILD_DIR [SECONDS]
set -euo pipefail
build=$1
seconds=${2:-10}
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# No sound card on a build machine: SDL's disk driver plays in real time into a file.
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-disk} SDL_DISKAUDIOFILE=/dev/null \
    "$build/bin/desktop_timing" "$seconds" | tail -n +5
"$build/bin/sdl_present_floor" "$seconds"
