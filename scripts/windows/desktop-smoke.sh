#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# intro.exe under wine in a window on a virtual X display: the window shows the scene, and
# ESC, closing the window (Alt+F4, as Windows' close does) and Ctrl-C each end it with the
# closing screen's four lines and exit code 0.
#   desktop-smoke.sh <intro.exe>      (exit 77: Xvfb or xdotool missing)
set -euo pipefail

intro=$(realpath "$1")
source "$(dirname "$0")/../../tests/support/virtual_display.sh"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || {
    echo "skipped: needs Xvfb and xdotool"
    exit 77
}
export WINEDEBUG=-all
# No sound card here: wine's ALSA driver would only print its failure to find one.
export WINEDLLOVERRIDES="winealsa.drv=d"
work=$(mktemp -d)
xvfb_pid=
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
start_virtual_display "$work" 1024x768x24 || { echo "skipped"; exit 77; }

# A prefix and a wine server of this test's own. Wine's desktop process, which every window
# of a server's programs needs, is started by the server's first program with that
# program's environment and lives as long as the server. In the suite's held server that
# first program was a console test without this display, and no window would ever show.
# Here the first program runs with this display. The prefix is a copy of the suite's, made
# once (a prefix made from nothing takes minutes), under a name of its own until complete.
suite_prefix=${WINEPREFIX:-$HOME/.wine}
own_prefix=$suite_prefix-desktop
if ! [ -d "$own_prefix" ]; then
    rm -rf "$own_prefix.partial"
    mkdir -p "$suite_prefix"
    cp -a "$suite_prefix" "$own_prefix.partial"
    mv "$own_prefix.partial" "$own_prefix"
fi
source "$(dirname "$0")/wine-server.sh"
hold_wine_server "$own_prefix"
# The server and its programs end before the display they draw on.
trap 'release_wine_server; kill "$xvfb_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Ctrl-C for a program under wine: wine turns SIGINT into the console's Ctrl-C event by
# creating the thread that runs the program's console handler from inside the signal
# handler, which allocates memory. A SIGINT that lands in a thread while that thread is
# inside the C library's allocator (wine's Direct3D thread, drawing through Mesa, often is)
# waits forever for the allocator's lock the thread itself holds: the program hangs. So the
# signal goes to the program's main thread, and only while that thread is stopped in a
# wait (reading its wine server's reply, polling its X connection or sleeping), where it
# holds no lock of the C library: stopped, looked at, signalled, let go.
# deliver_ctrl_c PID: returns 1 when no such moment came in 2000 looks.
deliver_ctrl_c() {
    local pid=$1 state call
    for _ in $(seq 1 2000); do
        kill -STOP "$pid" || return 1
        state=
        for _ in $(seq 1 100); do
            state=$(cut -d' ' -f3 "/proc/$pid/stat" 2>/dev/null) || return 1
            [ "$state" = T ] && break
            sleep 0.01
        done
        call=$(cut -d' ' -f1 "/proc/$pid/syscall" 2>/dev/null || true)
        # x86-64's numbers: read, poll, select, nanosleep, recvmsg, clock_nanosleep, pselect6,
        # ppoll.
        case $state:$call in
            T:0 | T:7 | T:23 | T:35 | T:47 | T:230 | T:270 | T:271)
                # tgkill (234 on x86-64): to the main thread alone, not to the whole process.
                perl -e 'my $p = $ARGV[0] + 0; syscall(234, $p, $p, 2) == 0 or exit 1' "$pid" ||
                    { kill -CONT "$pid"; return 1; }
                kill -CONT "$pid"
                return 0
                ;;
        esac
        kill -CONT "$pid"
        sleep 0.01
    done
    return 1
}

failed=0
run_case() {
    local name=$1
    "$(dirname "$0")/wine64" "$intro" >"$work/$name.out" 2>"$work/$name.err" &
    local pid=$!
    local window=""
    # Wine starts slowly on a busy machine, the first time in a prefix most of all.
    for _ in $(seq 1 240); do
        # Shown, not one wine is still setting up.
        window=$(xdotool search --onlyvisible --name "^$window_title\$" 2>/dev/null |
            head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.5
    done
    if [ -z "$window" ]; then
        echo "FAIL $name: no window" >&2
        kill "$pid" 2>/dev/null || true
        failed=1
        return
    fi
    sleep 3  # the scene runs
    case $name in
        escape) xdotool key --window "$window" Escape 2>/dev/null ;;
        close) xdotool key --window "$window" alt+F4 2>/dev/null ;;
        ctrl-c)
            if ! deliver_ctrl_c "$pid"; then
                echo "FAIL $name: the program was never found waiting" >&2
                kill -KILL "$pid" 2>/dev/null || true
                wait "$pid" 2>/dev/null || true
                failed=1
                return
            fi
            ;;
    esac
    local code=0
    wait "$pid" || code=$?
    local lines
    lines=$(wc -l <"$work/$name.out")
    if [ "$code" -eq 0 ] && [ "$lines" -eq 4 ] && grep -q "^Grumflax 64k intro" "$work/$name.out"; then
        echo "ok $name: exit 0, the four closing lines"
    else
        echo "FAIL $name: exit $code, $lines lines:" >&2
        cat "$work/$name.out" "$work/$name.err" >&2
        failed=1
    fi
}

run_case escape
run_case close
run_case ctrl-c
exit "$failed"
