#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window's CRT look on the graphics card against the CPU reference (crt_look_gl_tests),
# on a virtual X display of its own, with Mesa's software OpenGL as CI has it.
# Usage: crt_look_gl.sh TESTS [GTEST OPTIONS]. Exits 77 (skipped) without Xvfb.
set -u
tests=$1
shift
source "$(dirname "$0")/../../../support/virtual_display.sh"
if ! command -v Xvfb >/dev/null; then
    echo "skipped: Xvfb is not installed"
    exit 77
fi
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display "$work" || exit 1
export LIBGL_ALWAYS_SOFTWARE=1
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$tests" "$@"
