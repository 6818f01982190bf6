#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the fuzz preset and runs each fuzz target for a while (60 s by default, or the
# seconds given as the first argument) on a copy of its seed corpus, so the committed seeds
# stay as they are; JOBS targets at a time (2 by default), each on one core. Any crash,
# leak, hang or undefined behaviour fails the script; the input that caused it is left in
# build/fuzz/findings/<target>/ and the log beside it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
jobs="${JOBS:-2}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
targets=(stream_reader_fuzz music_notation_fuzz settings_file_fuzz terminal_input_fuzz
    intro_options_fuzz capture_options_fuzz screen_model_fuzz archive_manifest_fuzz)

# One target's run; its exit status says whether it found a fault.
fuzz_one() {
    local target=$1
    local findings="build/fuzz/findings/$target"
    rm -rf "$findings"
    mkdir -p "$work/$target" "$findings"
    cp fuzz/corpus/"$target"/* "$work/$target/"
    build/fuzz/bin/"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$work/$target" \
        >"$findings/log" 2>&1
}

# The reports in the targets' order, whichever ended first.
report() {
    local target=$1 code=$2
    local findings="build/fuzz/findings/$target"
    echo "== $target, ${seconds} s"
    if [ "$code" = 0 ]; then
        grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::peak_rss' "$findings/log"
        rm -rf "$findings"
    else
        tail -n 40 "$findings/log"
        echo "$target found a fault; its input and log are in $findings/" >&2
        status=1
    fi
}

status=0
for ((first = 0; first < ${#targets[@]}; first += jobs)); do
    batch=("${targets[@]:first:jobs}")
    pids=()
    for target in "${batch[@]}"; do
        fuzz_one "$target" &
        pids+=($!)
    done
    for i in "${!batch[@]}"; do
        code=0
        wait "${pids[$i]}" || code=$?
        report "${batch[$i]}" "$code"
    done
done
exit "$status"
