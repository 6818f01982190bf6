#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian package, built and checked as a user would meet it: built with CPack
# (build/release/grumflax-intro_<version>_amd64.deb); its desktop entry, metainfo and manual
# pages validated; lintian, whose errors fail the stage; unpacked into a scratch root, where
# its intro-capture must write the same bytes as the build's; and, as root, installed with
# apt-get and removed again, leaving nothing of it behind. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/packages.sh
scripts/install-deps.sh "${build_packages[@]}" "${package_packages[@]}"

build=build/release
cmake --preset release -DINTRO_BUILD_TESTS=OFF -DINTRO_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j"${JOBS:-$(nproc)}" --target package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/grumflax-intro_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "no package at $deb"; exit 1; }
echo "package: $deb ($(stat -c %s "$deb") bytes)"
dpkg-deb --field "$deb" Depends

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$deb" "$root"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

echo "== desktop entry and metainfo"
desktop-file-validate "$root/usr/share/applications/org.grumflax.Intro.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.grumflax.Intro.metainfo.xml" ||
    fail "appstreamcli validate"
for size in 16 32 48 64 128 256; do
    [ -f "$root/usr/share/icons/hicolor/${size}x$size/apps/org.grumflax.Intro.png" ] ||
        fail "no ${size}x$size icon"
done

echo "== manual pages"
for page in man6/intro.6.gz man1/intro-capture.1.gz; do
    said=$(zcat "$root/usr/share/man/$page" | groff -man -ww -z 2>&1) || fail "groff: $page"
    [ -z "$said" ] || fail "groff on $page: $said"
done

echo "== lintian"
lintian --fail-on error --info "$deb" || fail "lintian found errors"

echo "== the packaged intro-capture against the build's"
"$root/usr/bin/intro-capture" --quiet --frames 70 --dump-frames "$scratch/packaged.bin" \
    --wav "$scratch/packaged.wav" >"$scratch/packaged.out" || fail "packaged intro-capture"
"$build/bin/intro-capture" --quiet --frames 70 --dump-frames "$scratch/built.bin" \
    --wav "$scratch/built.wav" >"$scratch/built.out" || fail "built intro-capture"
for file in bin wav out; do
    cmp "$scratch/packaged.$file" "$scratch/built.$file" || fail "the packaged program's .$file differs"
done
"$root/usr/bin/intro" --version | grep -qx "intro (Grumflax 64k intro) $version" ||
    fail "intro --version"

if [ "$(id -u)" -eq 0 ]; then
    echo "== apt-get install and remove"
    export DEBIAN_FRONTEND=noninteractive
    # Debian's manpages package has an intro(6) too: the package moves it aside and back.
    theirs=/usr/share/man/man6/intro.6.gz
    theirs_sum=$(sha256sum <"$theirs")
    apt-get install -y -qq -o DPkg::Lock::Timeout=300 "./$deb" >/dev/null || fail "apt-get install"
    [ "$(command -v intro)" = /usr/bin/intro ] || fail "intro is not on the PATH"
    HOME=$scratch/home intro --help >/dev/null || fail "the installed intro --help"
    zcat "$theirs" | grep -q "Made from the output of intro --help" || fail "intro(6) is not ours"
    [ "$(sha256sum </usr/share/man/man6/intro-manpages.6.gz)" = "$theirs_sum" ] ||
        fail "the manpages package's intro(6) is not at intro-manpages(6)"
    listed=$(dpkg -L grumflax-intro | grep -v '^/usr\(/share\(/[a-z]*\)\?\)\?$\|/icons/hicolor' || true)
    apt-get remove -y -qq -o DPkg::Lock::Timeout=300 grumflax-intro >/dev/null || fail "apt-get remove"
    # Removed, the package keeps only its postrm on record, for a purge to run.
    dpkg-query -W -f='${Status}' grumflax-intro 2>/dev/null | grep -q "not-installed\|deinstall" ||
        fail "still installed after apt-get remove"
    for path in $listed; do
        [ -d "$path" ] || [ "$path" = "$theirs" ] && continue
        [ -e "$path" ] && fail "left behind after apt-get remove: $path"
    done
    [ "$(sha256sum <"$theirs")" = "$theirs_sum" ] || fail "the manpages package's intro(6) is not back"
    [ -z "$(dpkg-divert --list grumflax-intro)" ] || fail "a diversion is left: $(dpkg-divert --list grumflax-intro)"
    apt-get purge -y -qq -o DPkg::Lock::Timeout=300 grumflax-intro >/dev/null || fail "apt-get purge"
    ! dpkg-query -W grumflax-intro >/dev/null 2>&1 || fail "dpkg still knows the package after a purge"
else
    echo "== apt-get install and remove: skipped (not root)"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed"
    exit 1
fi
echo "the package passed every check"
