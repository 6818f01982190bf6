# SPDX-License-Identifier: MIT
# The Debian packages each command needs (sourced by ./run and ./test).
build_packages=(g++ cmake make pkg-config libpng-dev libwebp-dev libsdl2-dev libchafa-dev zlib1g-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool x11-apps ffmpeg groff-base tmux python3)
# What the package stage (scripts/ci/package.sh) checks the Debian package with.
package_packages=(dpkg-dev fakeroot lintian desktop-file-utils appstream groff-base manpages)
