#!/usr/bin/env bash
# The Windows capture gives the same bytes as the Linux one: intro-capture.exe under wine and
# the Linux intro-capture each write --dump-frames, --dump-notes and --wav (and print the
# closing screen) for 700 frames from noon and 300 across midnight; every file must match.
#   compare-capture.sh <linux intro-capture> <intro-capture.exe>
set -euo pipefail

linux=$(realpath "$1")
windows=$(realpath "$2")
export WINEDEBUG=${WINEDEBUG:--all}
wine=/usr/lib/wine/wine64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
compare() {
    local label=$1
    shift
    mkdir -p "$work/$label/linux" "$work/$label/windows"
    (cd "$work/$label/linux" &&
        "$linux" "$@" --dump-frames frames.bin --dump-notes notes.txt --wav sound.wav -q >closing.txt)
    (cd "$work/$label/windows" &&
        "$wine" "$windows" "$@" --dump-frames frames.bin --dump-notes notes.txt --wav sound.wav -q \
            >closing.txt)
    for file in frames.bin notes.txt sound.wav closing.txt; do
        if cmp -s "$work/$label/linux/$file" "$work/$label/windows/$file"; then
            echo "same bytes: $label $file ($(stat -c %s "$work/$label/linux/$file") bytes)"
        else
            echo "DIFFERENT: $label $file" >&2
            cmp "$work/$label/linux/$file" "$work/$label/windows/$file" >&2 || true
            failed=1
        fi
    done
}

compare "noon" --frames 700
compare "midnight" --frames 300 --start 23:59:57.00
exit "$failed"
