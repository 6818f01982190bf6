#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI's front door: what a new user types, in one fresh clone of this checkout's HEAD (what
# is committed; changes not committed are not in it):
#   1. ./run on a virtual X display: it builds, its window opens, ESC ends it with the
#      four closing lines and exit 0;
#   2. ./run with no display: standard output is the closing screen alone, exit 0; and
#      ./run --help: intro's usage, exit 0;
#   3. every shell block of README.md and docs/*.md, in that order, as written
#      (scripts/ci/doc-blocks.py): each command exits 0 and writes what it says.
# Each part prints its time. Installs what the checks need (./run installs its own).
# Usage: scripts/ci/front-door.sh [SECONDS]   (a block's time limit, default 900)
set -euo pipefail
cd "$(dirname "$0")/../.."
block_limit=${1:-900}
source scripts/packages.sh
# The checks' own tools, and what the docs' commands use: ffmpeg for the videos, the package
# tools for `--target package`.
scripts/install-deps.sh git xvfb xdotool python3 ffmpeg "${package_packages[@]}"

source tests/support/virtual_display.sh

work=$(mktemp -d)
xvfb_pid=
run_pid=
cleanup() {
    [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
part_start=$SECONDS
part() {
    echo "== $1"
    part_start=$SECONDS
}
part_time() {
    echo "   ($((SECONDS - part_start)) s)"
}

clone=$work/clone
git clone -q "$PWD" "$clone"
echo "a fresh clone of $(git -C "$clone" rev-parse --short HEAD) in $clone"
# A home of the run's own: the window's settings and ~/.local stay out of the user's.
export HOME=$work/home
mkdir -p "$HOME"
unset XDG_CONFIG_HOME WAYLAND_DISPLAY

part "./run in a window, ended by ESC"
start_virtual_display "$work"
export LP_NUM_THREADS=0  # the software GL renderer: one thread is plenty
(cd "$clone" && exec ./run) >"$work/run.out" 2>"$work/run.err" &
run_pid=$!
# The build comes first: the window is waited for as long as ./run is busy, up to 30 min.
window=
deadline=$((SECONDS + 1800))
while [ -z "$window" ] && kill -0 "$run_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    # Its own window (./run ends in the intro itself), once it shows.
    window=$(xdotool search --all --onlyvisible --pid "$run_pid" --name "^$window_title\$" \
        2>/dev/null | head -n1) || true
    [ -n "$window" ] || sleep 0.5
done
if [ -z "$window" ]; then
    fail "./run opened no window titled \"$window_title\"; its output: $(tail -n 20 "$work/run.err")"
else
    echo "   the window is there after $((SECONDS - part_start)) s (the build included)"
    # One ESC to the shown window; the intro ends within a minute.
    xdotool windowfocus "$window" key Escape || fail "xdotool could not press ESC"
    deadline=$((SECONDS + 60))
    while kill -0 "$run_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        sleep 0.2
    done
fi
if kill -0 "$run_pid" 2>/dev/null; then
    fail "./run did not end"
    kill "$run_pid"
fi
rc=0
wait "$run_pid" || rc=$?
run_pid=
[ "$rc" -eq 0 ] || fail "./run: exit code $rc; standard error: $(tail -n 20 "$work/run.err")"
[ "$(cat "$work/run.out")" = "$closing_screen" ] ||
    fail "./run: standard output is not the four closing lines: $(cat "$work/run.out")"
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=
unset DISPLAY
part_time

part "./run with no display, and ./run --help"
rc=0
(cd "$clone" && exec ./run) >"$work/bare.out" 2>"$work/bare.err" || rc=$?
[ "$rc" -eq 0 ] || fail "./run with no display: exit code $rc: $(tail -n 20 "$work/bare.err")"
[ "$(cat "$work/bare.out")" = "$closing_screen" ] ||
    fail "./run with no display: standard output is not the closing screen alone: $(cat "$work/bare.out")"
rc=0
(cd "$clone" && exec ./run --help) >"$work/help.out" 2>"$work/help.err" || rc=$?
[ "$rc" -eq 0 ] || fail "./run --help: exit code $rc: $(tail -n 20 "$work/help.err")"
[ "$(head -n1 "$work/help.out")" = "usage: intro [options]" ] ||
    fail "./run --help does not pass --help to intro: $(head -n3 "$work/help.out")"
part_time

part "the docs' shell blocks"
(cd "$clone" && shopt -s nullglob && exec python3 scripts/ci/doc-blocks.py \
    --timeout "$block_limit" README.md docs/*.md) || fail "a command of the docs"
part_time

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "the front door works"
