#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows builds' libraries, cross-built once with mingw-w64 into a cache:
#   SDL2 and libpng from Debian's source packages, GoogleTest from /usr/src/googletest,
#   all static, installed into <cache>/prefix (zlib is libz-mingw-w64-dev's static libz.a).
# Each library is rebuilt only when its source version or its build settings change: a stamp
# beside the prefix holds what the installed copy was built from.
# Usage: build-deps.sh <cache dir> <toolchain file>
set -euo pipefail

cache=$(realpath -m "$1")
toolchain=$(realpath "$2")
jobs=${JOBS:-$(nproc)}
downloads="$cache/downloads"
prefix="$cache/prefix"
mkdir -p "$downloads" "$prefix" "$cache/stamps"

script_dir=$(cd "$(dirname "$0")" && pwd)
zlib_library=/usr/x86_64-w64-mingw32/lib/libz.a

# fetch <source package> <apt-get source option>: the source package's files, downloaded once.
fetch() {
    local package=$1 option=$2
    if ! ls "$downloads/${package}_"*.orig.tar.* >/dev/null 2>&1; then
        "$script_dir/add-source-entries.sh"
        (cd "$downloads" && apt-get source -qq "$option" "$package" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
    fi
    ls "$downloads/${package}_"*.orig.tar.* | head -n 1
}

# build <name> <source dir> <cmake options...>: configure, build and install one library
# unless the stamp says the same source was built the same way already.
build() {
    local name=$1 source=$2
    shift 2
    local recipe
    recipe="$(basename "$source") $* $(sha256sum "$toolchain" | cut -c1-16)"
    local stamp="$cache/stamps/$name"
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then
        echo "$name: cached"
        return
    fi
    echo "$name: building"
    local start=$SECONDS
    rm -rf "$cache/build/$name"
    cmake -S "$source" -B "$cache/build/$name" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$cache/$name.log"
    cmake --build "$cache/build/$name" -j"$jobs" >>"$cache/$name.log"
    cmake --install "$cache/build/$name" >>"$cache/$name.log"
    echo "$recipe" >"$stamp"
    echo "$name: built in $((SECONDS - start)) s"
}

# unpack <tarball>: the source tree beside the downloads, unpacked once.
unpack() {
    local tarball=$1
    local dir="$cache/src/$(basename "$tarball" | sed 's/\.orig\.tar\..*//')"
    if [ ! -d "$dir" ]; then
        mkdir -p "$dir"
        tar -xf "$tarball" -C "$dir" --strip-components=1
    fi
    echo "$dir"
}

sdl_source=$(unpack "$(fetch libsdl2 --download-only)")
build sdl2 "$sdl_source" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_STATIC_PIC=OFF

# The .dsc of libpng may be missing from the archive's snapshot; the upstream tarball is there.
png_source=$(unpack "$(fetch libpng1.6 --tar-only)")
build libpng "$png_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$zlib_library" \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include

build googletest /usr/src/googletest -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON \
    -Dgtest_force_shared_crt=ON
