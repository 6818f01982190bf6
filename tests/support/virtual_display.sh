# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the intro in a window: the closing screen it prints, and
# a virtual X display of their own.

# What the intro writes to standard output when it ends.
closing_screen='Grumflax 64k intro, from the beginning, at least. ARE YOU GRUMFLAX?
soldiers of the temple: Zindle, vorn and Krumbe

Disco DUCK and DIE!'

# The title of the intro's window.
window_title='Grumflax 64k intro'

# start_virtual_display WORK [SCREEN]: Xvfb with one screen of SCREEN (1920x1080x24 unless
# given) on a display number no other run has (Xvfb picks a free one and writes it to fd 3),
# its log in WORK/xvfb.log; sets xvfb_pid and exports DISPLAY. Without key repeat: a key
# pressed while the machine is busy must not come again later, into the next window. Without
# the reset X servers do when their last client leaves: a program started just as the one
# before it (or an xdotool) ended would find the display resetting and no display there,
# and run as without one. Returns 1, saying why, when Xvfb does not start.
start_virtual_display() {
    local work=$1 screen=${2:-1920x1080x24}
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -r 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if ! [ -s "$work/display" ]; then
        echo "Xvfb did not start: $(cat "$work/xvfb.log")"
        return 1
    fi
    export DISPLAY=:$(head -n1 "$work/display")
}

# find_window PID: the id of the intro's window once process PID shows it: its own (by
# _NET_WM_PID), titled $window_title and viewable, so that keys and screenshots reach the
# window it draws in, not one it is still setting up. Empty once PID has ended, or after 60
# s without (a busy machine takes its time; a program that opens no window ends the wait
# by ending).
find_window() {
    local pid=$1 id deadline=$((SECONDS + 60))
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
        id=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$window_title\$" \
            2>/dev/null | head -n1)
        if [ -n "$id" ]; then
            echo "$id"
            return
        fi
        sleep 0.1
    done
}

# use_window_test_environment WORK: what a window test runs the intro with. The software GL
# renderer needs one thread for a 320x200 picture; a build with AddressSanitizer would report
# what the X, GL and sound libraries SDL loads keep to the end, which are not the intro's
# leaks; and the settings are the run's own in WORK, neither the user's nor another run's.
use_window_test_environment() {
    export LP_NUM_THREADS=0
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    export XDG_CONFIG_HOME=$1/config
}
