#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs the Windows build in <build dir> as <build dir>/grumflax-intro-<version>-windows-x86_64.zip
# with CPack (cmake/Packaging.cmake): the two programs, and README, LICENSE and the Windows
# notes as Windows text files, in one folder of that name.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$1
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="grumflax-intro-$version-windows-x86_64"
rm -f "$build/$name.zip"
(cd "$build" && cpack -G ZIP >/dev/null)
[ -f "$build/$name.zip" ] || { echo "pack.sh: CPack wrote no $build/$name.zip" >&2; exit 1; }
echo "$build/$name.zip"
