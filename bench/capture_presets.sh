#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The presets against real time, as docs/capture.md quotes them: --preset archive for the
# whole 7-second tune loop and --preset upload at 1600x1200 (and at 3200x2400), each run
# RUNS times (5 by default) on the processors given (0,1 by default: two cores), the median
# wall time, how many times faster than the 7 seconds of scene, and the file's size.
#   bench/capture_presets.sh [BUILD_DIR]   (default build/release)
# It times whole processes (bash's own clock); it judges nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

capture=${1:-build/release}/bin/intro-capture
runs=${RUNS:-5}
cpus=${CPUS:-0,1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Times `intro-capture ARGS...` (its output into $work), prints one row.
measure() {
    local name=$1 file=$2
    shift 2
    local times=()
    TIMEFORMAT=%R
    for ((i = 0; i < runs; i++)); do
        times+=("$({ time taskset -c "$cpus" "$capture" -q "$@" --video "$work/$file" \
            >/dev/null; } 2>&1)")
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    awk -v name="$name" -v t="$median" -v bytes="$(stat -c %s "$work/$file")" 'BEGIN {
        printf "%-28s %6.2f s  %5.1fx real time  %6.2f MB\n", name, t, 7 / t, bytes / 1e6 }'
}

echo "intro-capture presets, 7 s of scene (245 frames), median of $runs runs on CPUs $cpus"
measure "archive (320x200 FFV1+FLAC)" a.mkv --preset archive --seconds 7
measure "upload 1600x1200" u.mp4 --preset upload --seconds 7
measure "upload 3200x2400" u10.mp4 --preset upload --scale 10 --seconds 7
