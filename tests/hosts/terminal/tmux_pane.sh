# SPDX-License-Identifier: MIT
# Sourced by the tmux tests of `intro --terminal`: a tmux server of the test's own in a
# temporary folder, a pane named "intro" seen through capture-pane, and the checks of how
# the program left the terminal. Needs $intro (the program) set before it is sourced.

command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }

work=$(mktemp -d)
# A server of its own for each run, on a socket of its own: a new server on the socket of
# one that is still going away is taken for it, and goes with it.
run=0
socket=$work/tmux.0.sock
tm() { tmux -u -f /dev/null -S "$socket" "$@"; }
# The processes of every pane and server started, as they may go on writing into $work
# (a shell's history when its terminal hangs up, a server's socket) after kill-server.
started_pids=()
cleanup() {
    tm kill-server 2>/dev/null || true
    local deadline=$((SECONDS + 10)) pid
    for pid in "${started_pids[@]}"; do
        while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
            sleep 0.1
        done
        kill -s KILL "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
export LC_ALL=C.UTF-8
# Under AddressSanitizer: what libchafa's and SDL's libraries keep until the process
# ends is theirs, not a leak of the program.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() {
    echo "FAIL: $*" >&2
    if [ -f "$work/last.txt" ]; then
        echo "--- last capture:" >&2
        cat -v "$work/last.txt" | cut -c1-200 | head -60 >&2
    fi
    exit 1
}

snap() {  # the pane with its colours, kept as the last capture for failure reports
    tm capture-pane -p -e -t intro >"$work/last.txt"
    cat "$work/last.txt"
}

plain() {  # the pane's text without colours
    tm capture-pane -p -t intro
}

# new_pane <command>: a fresh server whose one pane, 120x40, runs the command and stays
# when it ends.
new_pane() {
    tm kill-server 2>/dev/null || true
    run=$((run + 1))
    socket=$work/tmux.$run.sock
    tm new-session -d -s intro -x 120 -y 40 "$1"
    tm set-option -t intro remain-on-exit on >/dev/null
    started_pids+=($(tm display-message -p -t intro '#{pid} #{pane_pid}'))
}

# Starts the intro in a fresh pane; the shell after it reports the exit code and the
# terminal's settings on the normal screen. Extra arguments go before the program, as
# environment settings and redirections would.
start() {
    new_pane "COLORTERM=truecolor ${1:-} '$intro' --terminal --no-sound ${2:-}; echo \"EXIT=\$?\"; stty -a; sleep 120"
}

intro_pid() {
    local shell_pid
    shell_pid=$(tm display-message -p -t intro '#{pane_pid}')
    pgrep -P "$shell_pid" -f -- "--terminal" | head -1
}

wait_for() {  # wait_for <seconds> <grep -E pattern>: until the pane shows it
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        snap | grep -qE -- "$2" && return 0
        sleep 0.2
    done
    return 1
}

# wait_for_exit <seconds>: until the pane shows the exit code a shell printed, a line that
# is "EXIT=" and a number and nothing else; the command typed at a prompt to print it is on
# the pane long before, and is no sign that the program ended.
wait_for_exit() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        snap >/dev/null
        plain | grep -qE '^EXIT=[0-9]+$' && return 0
        sleep 0.2
    done
    return 1
}

# pane_is <seconds> <format> <value>: until tmux's format for the pane has that value
# (#{alternate_on}, #{cursor_flag}, ...).
pane_is() {
    local deadline=$((SECONDS + $1))
    while [ $SECONDS -lt $deadline ]; do
        [ "$(tm display-message -p -t intro "$2")" = "$3" ] && return 0
        sleep 0.2
    done
    return 1
}

colour_rows() {  # rows of the pane that carry 24-bit colours
    snap | grep -c -- '8;2;[0-9]*;[0-9]*;[0-9]*' || true
}

# The terminal as the shell had it: the normal screen, the cursor shown, wrap on.
check_screen_back() {  # check_screen_back <how>
    pane_is 5 '#{alternate_on}' 0 || fail "$1: the alternate screen is still on"
    pane_is 5 '#{cursor_flag}' 1 || fail "$1: the cursor is still hidden"
    pane_is 5 '#{wrap_flag}' 1 || fail "$1: automatic wrap is still off"
}

check_line_mode() {  # check_line_mode <how> <text with stty -a in it>
    grep -qE '(^|[ ;])icanon( |;|$)' <<<"$2" || fail "$1: canonical input not back"
    grep -qE '(^|[ ;])echo( |;|$)' <<<"$2" || fail "$1: echo not back"
}

check_closing_lines() {  # check_closing_lines <how>
    local text
    text=$(plain)
    for line in "Grumflax 64k intro, from the beginning, at least. ARE YOU GRUMFLAX?" \
        "soldiers of the temple: Zindle, vorn and Krumbe" "Disco DUCK and DIE!"; do
        grep -qF -- "$line" <<<"$text" || fail "$1: closing line missing: $line"
    done
    # The closing screen is in colour on the normal screen, and no picture is left there.
    snap | grep -qE $'\e\\[[0-9;]*m''ARE YOU GRUMFLAX' || fail "$1: closing screen not in colour"
    [ "$(colour_rows)" -eq 0 ] || fail "$1: picture cells left on the normal screen"
}

check_ending() {  # check_ending <how>: after start, the program ended as ESC ends it
    wait_for_exit 20 || fail "$1: the program did not end"
    grep -q '^EXIT=0$' <<<"$(plain)" || fail "$1: exit code is not 0"
    check_closing_lines "$1"
    check_line_mode "$1" "$(plain)"
    check_screen_back "$1"
    echo "ok: $1"
}
