#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The same bytes on every build: intro-capture built for Linux x86-64 (the reference),
# compiled to WebAssembly and run by node (long double is binary128 there), and cross-built
# for Linux aarch64 and run under qemu-user (binary128 too), and cross-built for Windows
# x86-64 with mingw-w64 and run under wine (its C library's sinl differs from glibc's in the
# last place for some angles). Each other build first runs the
# portable core's tests under its emulator (the fire's tables against their committed
# values, the golden hashes); then every build captures 700 frames from noon and 300 across
# midnight, and its frames, notes, sound and standard output must equal the reference's to
# the byte, and so must three frames in the CRT look at two sizes; the reference's archive
# master of the first two runs holds exactly their frames. One line per build, run and output;
# fails on any difference.
#
# A build is three lines below: its name in `builds`, build_<name> and run_<name> (the
# command that runs its intro-capture with the options given).
#
# Usage: scripts/ci/same-bytes.sh [BUILD...]   (default: every build; linux always runs)
set -euo pipefail
cd "$(dirname "$0")/../.."

source scripts/packages.sh
scripts/install-deps.sh "${build_packages[@]}" libgtest-dev emscripten g++-aarch64-linux-gnu \
    qemu-user ffmpeg
command -v node >/dev/null 2>&1 || scripts/install-deps.sh nodejs
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

jobs=${JOBS:-$(nproc)}
builds=(node aarch64 windows)

build_linux() {
    cmake --preset release >/dev/null
    cmake --build --preset release -j"$jobs" --target intro-capture
}
run_linux() { build/release/bin/intro-capture "$@"; }

build_node() {
    cmake --preset node >/dev/null
    cmake --build --preset node -j"$jobs"
    ctest --preset node -j"$jobs" --no-tests=error
}
run_node() { node build/node/bin/intro-capture.js "$@"; }

build_aarch64() {
    cmake --preset aarch64 >/dev/null
    cmake --build --preset aarch64 -j"$jobs"
    ctest --preset aarch64 -j"$jobs" --no-tests=error
}
run_aarch64() {
    qemu-aarch64 -L /usr/aarch64-linux-gnu build/aarch64/bin/intro-capture "$@"
}

# The Windows build's suite runs under wine in its own CI stage (scripts/ci/windows.sh),
# which also leaves this build done: here it is only brought up to date.
# Its runs one after another share one wine server (scripts/windows/wine-server.sh).
build_windows() {
    scripts/build-windows.sh --no-tests >/dev/null
    source scripts/windows/wine-server.sh
    hold_wine_server "$PWD/build/windows-wine"
}
run_windows() { scripts/windows/wine64 build/windows/bin/intro-capture.exe "$@"; }

known_builds=("${builds[@]}")
[ $# -gt 0 ] && builds=("$@")
for name in "${builds[@]}"; do
    if ! declare -F "run_$name" >/dev/null; then
        echo "same-bytes: no build named $name (builds: ${known_builds[*]})" >&2
        exit 2
    fi
done

# The runs: a name and intro-capture's options. The crt runs write the CRT look's pictures
# (--dump-rgb: the PNGs' bytes, which the cross builds cannot encode) for a few frames of
# fire, stars and faces, in the full look at 1920x1440 and the lighter one at 1280x960.
runs=(noon midnight crt crt-light)
options_noon=(--frames 700)
options_midnight=(--start 23:59:58.00 --frames 300)
options_crt=(--frames 302 --from 300 --look crt --scale 6 --aspect)
options_crt_light=(--frames 302 --from 300 --look crt --scale 4 --aspect)
outputs=(frames notes wav stdout)
outputs_crt=(rgb)

out=build/same-bytes
rm -rf "$out"

# Captures every run with build $1 into $out/$1/.
capture() {
    local name=$1
    for run in "${runs[@]}"; do
        local dir=$out/$name/$run
        local -n options=options_${run//-/_}
        mkdir -p "$dir"
        if [[ $run == crt* ]]; then
            "run_$name" "${options[@]}" --quiet --dump-rgb "$dir/rgb" >/dev/null
        else
            "run_$name" "${options[@]}" --quiet --dump-frames "$dir/frames" \
                --dump-notes "$dir/notes" --wav "$dir/wav" >"$dir/stdout"
        fi
    done
}

# The archive's master of the noon and midnight runs, made by the reference: decoded, its
# frames are the frames every build writes (--dump-rgb of the same run, 320x200, is the
# master's frame stream), and --verify finds it exact.
check_masters() {
    local failed=0
    for run in noon midnight; do
        local dir=$out/linux/$run
        local -n options=options_$run
        run_linux "${options[@]}" --quiet --preset archive --video "$dir/master.mkv" \
            --dump-rgb "$dir/rgb" >/dev/null
        ffmpeg -nostdin -v error -i "$dir/master.mkv" -map 0:v -f rawvideo -pix_fmt rgb24 \
            "$dir/master.rgb"
        if verdict=$(cmp "$dir/rgb" "$dir/master.rgb" 2>&1) &&
            run_linux --verify "$dir/master.manifest.json" >"$dir/verify"; then
            printf 'same-bytes: %-8s %-9s %-7s same as the frames, and exact\n' linux "$run" \
                master
        else
            printf 'same-bytes: %-8s %-9s %-7s DIFFERS: %s\n' linux "$run" master \
                "${verdict:-$(cat "$dir/verify")}"
            failed=1
        fi
        rm -f "$dir/rgb" "$dir/master.rgb"
    done
    return "$failed"
}

echo "-- linux (x86-64, the reference)"
build_linux
capture linux
differences=0
check_masters || differences=$((differences + 1))
for name in "${builds[@]}"; do
    echo "-- $name"
    "build_$name"
    capture "$name"
    for run in "${runs[@]}"; do
        if [[ $run == crt* ]]; then
            run_outputs=("${outputs_crt[@]}")
        else
            run_outputs=("${outputs[@]}")
        fi
        for output in "${run_outputs[@]}"; do
            reference=$out/linux/$run/$output
            file=$out/$name/$run/$output
            bytes=$(stat -c %s "$reference")
            if verdict=$(cmp "$reference" "$file" 2>&1); then
                printf 'same-bytes: %-8s %-9s %-7s same (%s bytes)\n' "$name" "$run" "$output" \
                    "$bytes"
            else
                printf 'same-bytes: %-8s %-9s %-7s DIFFERS: %s\n' "$name" "$run" "$output" \
                    "$verdict"
                differences=$((differences + 1))
            fi
        done
    done
done
if [ "$differences" -gt 0 ]; then
    echo "same-bytes: $differences outputs differ from the x86-64 build's" >&2
    exit 1
fi
echo "same-bytes: every build wrote the x86-64 build's bytes"
