#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# An hour of the scene in virtual time, twice: from noon and across midnight (23:30 to
# 00:30). Reports the peak memory against a ten-second run, checks the note log for the
# score's exact loop (check_notes.py), and compares how the last ten seconds move with the
# first ten (check_motion.py); across midnight also the ten seconds around 00:00.
# A measurement, not a test: a few minutes of work, best on a release build.
#
# Usage: tools/soak/run-soak.sh [INTRO_CAPTURE] (default build/release/bin/intro-capture,
# built first with the release preset when missing)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
capture="${1:-$root/build/release/bin/intro-capture}"
if [ ! -x "$capture" ]; then
    (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release -j2 --target intro-capture)
fi
tools="$root/tools/soak"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

hour=126000      # frames: 3600 s at 35 frames a second
short=350        # ten seconds
tail_from=$((hour - short + 1))
midnight=63000   # frame of 00:00:00 when starting at 23:30:00.00

peak_kb() {
    /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n1
}

status=0
echo "== peak memory (maximum resident set size)"
short_kb=$(peak_kb "$capture" --frames $short -q)
hour_kb=$(peak_kb "$capture" --frames $hour -q)
echo "  $short frames: ${short_kb} kB; $hour frames: ${hour_kb} kB; difference $((hour_kb - short_kb)) kB"
if [ $((hour_kb - short_kb)) -gt 1024 ]; then
    echo "  MORE than 1 MB above the short run"
    status=1
fi
notes_kb=$(peak_kb "$capture" --frames $hour --dump-notes "$work/notes-noon.txt" -q)
echo "  $hour frames writing the note log: ${notes_kb} kB"

"$capture" --frames $short --dump-frames "$work/head.bin" -q >/dev/null

for start in 12:00:00.00 23:30:00.00; do
    echo "== an hour from $start"
    notes="$work/notes-${start%%:*}.txt"
    [ -s "$notes" ] || "$capture" --frames $hour --start $start --dump-notes "$notes" -q >/dev/null
    "$tools/check_notes.py" "$notes" || status=1
    "$capture" --frames $hour --from $tail_from --start $start --dump-frames "$work/tail.bin" \
        -q >/dev/null
    late=("$work/tail.bin")
    if [ "$start" = 23:30:00.00 ]; then
        "$capture" --frames $((midnight + short / 2)) --from $((midnight - short / 2 + 1)) \
            --start $start --dump-frames "$work/midnight.bin" -q >/dev/null
        late+=("$work/midnight.bin")
    fi
    "$tools/check_motion.py" "$work/head.bin" "${late[@]}" || status=1
done
exit $status
