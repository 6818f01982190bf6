# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the intro in a window: the closing screen it prints, and
# a virtual X display of their own.

# What the intro writes to standard output when it ends.
closing_screen='Grumflax 64k intro, from the beginning, at least. ARE YOU GRUMFLAX?
soldiers of the temple: Zindle, vorn and Krumbe

Disco DUCK and DIE!'

# start_virtual_display WORK: Xvfb at 1920x1080 on a display number no other run has (Xvfb
# picks a free one and writes it to fd 3), its log in WORK/xvfb.log; sets xvfb_pid and
# exports DISPLAY. Without key repeat: a key pressed while the machine is busy must not
# come again later, into the next window. Returns 1, saying why, when Xvfb does not start.
start_virtual_display() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -r 3>"$work/display" \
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
