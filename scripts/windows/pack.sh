#!/usr/bin/env bash
# Packs the Windows build in <build dir> as <build dir>/grumflax-intro-<version>-windows-x86_64.zip:
# the two programs, any DLL beside them, and README and LICENSE as Windows text files.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$1
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="grumflax-intro-$version-windows-x86_64"
stage="$build/package/$name"
rm -rf "$build/package"
mkdir -p "$stage"
cp "$build/apps/intro/intro.exe" "$build/apps/intro-capture/intro-capture.exe" "$stage/"
for dll in "$build"/apps/intro/*.dll "$build"/apps/intro-capture/*.dll; do
    [ -e "$dll" ] && cp "$dll" "$stage/"
done
# Notepad and every Windows editor read CRLF line ends.
sed 's/$/\r/' README.md >"$stage/README.txt"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
[ -f docs/windows.md ] && sed 's/$/\r/' docs/windows.md >"$stage/WINDOWS.txt"
rm -f "$build/$name.zip"
(cd "$build/package" && cmake -E tar cf "../$name.zip" --format=zip "$name")
echo "$build/$name.zip"
