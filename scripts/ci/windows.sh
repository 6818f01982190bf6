#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# CI's Windows stage: the Windows build from nothing (its libraries from Debian's sources,
# mingw-w64, wine), its whole suite under wine with the desktop smoke test on a virtual X
# display, and the release zip. That intro-capture.exe writes the Linux build's bytes is
# checked with the other builds by scripts/ci/same-bytes.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."

# The desktop smoke test in the suite runs the window on a virtual X display.
scripts/install-deps.sh xvfb xdotool
scripts/build-windows.sh
