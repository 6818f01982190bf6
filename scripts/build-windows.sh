#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Windows release on Debian: intro.exe and intro-capture.exe for 64-bit Windows,
# cross-built with mingw-w64 (C and C++ run-times linked in), the test suite run under wine,
# and build/windows/grumflax-intro-<version>-windows-x86_64.zip packed.
#   scripts/build-windows.sh [--no-tests]
# Installs the Debian packages it needs. SDL2, libpng and GoogleTest are built once into
# build/windows-deps; a second run rebuilds nothing there.
set -euo pipefail
cd "$(dirname "$0")/.."

run_tests=1
[ "${1:-}" = "--no-tests" ] && run_tests=0

scripts/install-deps.sh cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 \
    googletest dpkg-dev xz-utils
# At most 8 compile jobs: the machine may be shared.
jobs=${JOBS:-$(($(nproc) < 8 ? $(nproc) : 8))}

JOBS=$jobs scripts/windows/build-deps.sh build/windows-deps cmake/mingw-w64-x86_64.cmake

# Wine keeps its own Windows in a prefix of the build's, quiet, with one server for the
# build's test discoveries and the suite.
source scripts/windows/wine-server.sh
hold_wine_server "$PWD/build/windows-wine"

cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
if [ "$run_tests" = 1 ]; then
    ctest --preset windows -j"$jobs" --no-tests=error
fi
scripts/windows/pack.sh build/windows
