#!/usr/bin/env bash
# CI's Windows stage: the Windows build from nothing (its libraries from Debian's sources,
# mingw-w64, wine), its whole suite under wine, the release zip, and intro-capture.exe under
# wine giving the Linux build's bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The desktop smoke test in the suite runs the window on a virtual X display.
scripts/install-deps.sh xvfb xdotool
start=$SECONDS
scripts/build-windows.sh
echo "Windows build, tests and zip: $((SECONDS - start)) s"

# The Linux capture to compare with (./test built it already in a full CI run).
source scripts/packages.sh
scripts/install-deps.sh "${build_packages[@]}"
if [ ! -x build/release/apps/intro-capture/intro-capture ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release -j"$(nproc)" --target intro-capture
fi
export WINEPREFIX="$PWD/build/windows-wine"
scripts/windows/compare-capture.sh \
    build/release/apps/intro-capture/intro-capture build/windows/apps/intro-capture/intro-capture.exe
