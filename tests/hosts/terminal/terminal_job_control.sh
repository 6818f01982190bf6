#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `intro --terminal` in a tmux pane under what a shell and its user do to it: stopped
# (SIGTSTP) and brought back with `fg` from an interactive shell, its keyboard put back into
# line mode from outside (`stty sane`), standard input from /dev/null, a terminal that
# understands no escape sequences, a locale without UTF-8, and the signals whose default
# ends the process. Whatever happened, ESC ends it with the closing lines and exit code 0,
# and the terminal is left as the shell had it.
# Usage: terminal_job_control.sh path/to/intro. Exits 77 (skipped) without tmux.
set -euo pipefail

intro=$1
source "$(dirname "$0")/tmux_pane.sh"

picture_drawn() {  # picture_drawn <how>: the whole picture (all but the margin rows) is on
    local deadline=$((SECONDS + 20))
    until [ "$(colour_rows)" -ge 38 ]; do
        [ $SECONDS -lt $deadline ] || fail "$1: the picture is not drawn whole"
        sleep 0.2
    done
}

# 1. Stopped, sent to the background and brought back from an interactive shell.
new_pane "env -i PATH='$PATH' HOME='$work' TERM=tmux-256color LC_ALL=C.UTF-8 PS1='prompt\$ ' bash --norc --noprofile -i"
wait_for 10 'prompt\$' || fail "the shell did not start"
tm send-keys -t intro "COLORTERM=truecolor '$intro' --terminal --no-sound" Enter
picture_drawn "before the stop"
kill -s TSTP "$(intro_pid)"
wait_for 10 'Stopped' || fail "SIGTSTP: the shell did not report the stop"
check_screen_back "SIGTSTP"
# The prompt is on the normal screen, ready for the shell's next command.
tm send-keys -t intro 'stty -a' Enter
wait_for 10 'icanon' || fail "SIGTSTP: the shell does not take commands"
check_line_mode "SIGTSTP" "$(plain)"
echo "ok: a stop gives the shell its terminal back"
# In the background the scene runs on and leaves the terminal to the shell: it neither
# draws nor touches the keyboard's settings (which would stop it for tty output).
tm send-keys -t intro 'bg' Enter
tm send-keys -t intro 'sleep 1; jobs; echo "JOBS-$((1 + 1))"' Enter
wait_for 10 '^JOBS-2' || fail "bg: the shell does not take commands"
grep -q 'Running' <<<"$(plain)" || fail "bg: the job is not running"
grep -q 'Stopped (tty' <<<"$(plain)" && fail "bg: the job touched the terminal from the background"
check_screen_back "bg"
echo "ok: in the background it leaves the terminal alone"
tm send-keys -t intro 'clear; fg' Enter
pane_is 10 '#{alternate_on}' 1 || fail "fg: the alternate screen was not taken again"
pane_is 5 '#{cursor_flag}' 0 || fail "fg: the cursor is not hidden again"
picture_drawn "fg"
echo "ok: fg takes the terminal again and draws the whole picture"
tm send-keys -t intro Escape
wait_for 20 'and DIE!' || fail "ESC after fg: the program did not end"
tm send-keys -t intro 'echo "EXIT=$?"; stty -a' Enter
check_ending "ESC after fg"

# 1b. Ended while it runs in the background (stopped, `bg`, then `kill %1`): it ends as in
# the foreground, and touches none of the shell's terminal settings on the way out (which
# would stop it for tty output rather than end it). SIGSTOP is not seen by the program: it
# is seen continued in the background. Each row: the stop, the end, the exit code.
for row in "TSTP TERM 0" "TSTP HUP 0" "STOP TERM 0" "TSTP QUIT 131"; do
    read -r stop end code <<<"$row"
    how="SIG$end in the background after SIG$stop"
    new_pane "env -i PATH='$PATH' HOME='$work' TERM=tmux-256color LC_ALL=C.UTF-8 PS1='prompt\$ ' bash --norc --noprofile -i"
    wait_for 10 'prompt\$' || fail "the shell did not start"
    tm send-keys -t intro "COLORTERM=truecolor '$intro' --terminal --no-sound" Enter
    picture_drawn "$how"
    pid=$(intro_pid)
    kill -s "$stop" "$pid"
    wait_for 10 'Stopped' || fail "$how: the shell did not report the stop"
    tm send-keys -t intro 'bg' Enter
    # What bg prints may be on the screen the program leaves as it goes on: its state tells.
    deadline=$((SECONDS + 10))
    until [[ "$(ps -o stat= -p "$pid")" != T* ]]; do
        [ $SECONDS -lt $deadline ] || fail "$how: bg did not continue it"
        sleep 0.2
    done
    tm send-keys -t intro "kill -s $end %1; wait %1; echo \"EXIT=\$?\"; stty -a" Enter
    wait_for_exit 20 || fail "$how: the program did not end"
    grep -q 'Stopped (tty' <<<"$(plain)" && fail "$how: stopped for tty output"
    if [ "$code" -eq 0 ]; then
        check_ending "$how"
    else
        grep -q "^EXIT=$code\$" <<<"$(plain)" || fail "$how: exit code is not $code"
        check_line_mode "$how" "$(plain)"
        check_screen_back "$how"
        echo "ok: $how"
    fi
done

# 2. The keyboard put back into line mode from outside: raw again, and ESC still ends it.
start
picture_drawn "stty sane"
tty=$(tm display-message -p -t intro '#{pane_tty}')
# stty checks what it set by reading it back, and the program may already have set raw
# again in between: its complaint then is the behaviour under test, not a failure.
stty sane <"$tty" 2>/dev/null || true
deadline=$((SECONDS + 10))
until stty -a <"$tty" | grep -qE '(^| )-icanon( |$)'; do
    [ $SECONDS -lt $deadline ] || fail "stty sane: the keyboard was not set raw again"
    sleep 0.2
done
tm send-keys -t intro Escape
check_ending "ESC after stty sane"

# 3. Standard input from /dev/null: the keys come from the terminal all the same, and what
# is typed is not echoed over the picture.
start "" "</dev/null"
picture_drawn "stdin from /dev/null"
tm send-keys -t intro 'zqzqzq'
sleep 0.5
plain | grep -q 'zqzqzq' && fail "stdin from /dev/null: typed keys are echoed"
tm send-keys -t intro Escape
check_ending "ESC with stdin from /dev/null"

# 4. Terminals the scene cannot be drawn on: one line, exit code 2, the screen untouched.
for term in dumb unknown ""; do
    start "TERM=$term"
    wait_for_exit 20 || fail "TERM=$term: the program did not end"
    grep -q '^EXIT=2$' <<<"$(plain)" || fail "TERM=$term: exit code is not 2"
    [ "$(plain | grep -c 'intro: --terminal')" -eq 1 ] || fail "TERM=$term: not one line"
    check_line_mode "TERM=$term" "$(plain)"
    echo "ok: TERM=$term says so and exits with 2"
done

# 5. A locale without UTF-8: the picture in ASCII characters only, in its colours.
start "LC_ALL=C"
picture_drawn "LC_ALL=C"
plain | LC_ALL=C grep -q '[^ -~]' && fail "LC_ALL=C: characters beyond ASCII on the screen"
echo "ok: LC_ALL=C draws in ASCII"
tm send-keys -t intro Escape
check_ending "ESC with LC_ALL=C"

# 6. The signals whose default ends the process: it ends by them, the terminal given back.
for signal in QUIT USR1 USR2 ALRM PIPE; do
    start
    picture_drawn "SIG$signal"
    kill -s "$signal" "$(intro_pid)"
    wait_for_exit 20 || fail "SIG$signal: the program did not end"
    number=$(kill -l "$signal")
    grep -q "^EXIT=$((128 + number))\$" <<<"$(plain)" || fail "SIG$signal: not ended by the signal"
    check_line_mode "SIG$signal" "$(plain)"
    check_screen_back "SIG$signal"
    echo "ok: SIG$signal ends it with the terminal given back"
done
