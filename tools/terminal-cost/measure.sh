#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What watching the intro in a terminal costs, side by side with watching a video of the
# same scene there in timg (Debian's package timg), as a Markdown table.
#
# Each program runs alone in a detached tmux of the given size, on a tmux server of its own,
# from the start of the scene (the video is made once by intro-capture from the start as
# well, at 4:3 by --aspect, so that timg fits it to the same block of cells as the intro's
# picture), for the given seconds; each figure is the median of the runs. It measures:
# - CPU: utime + stime of the program's process from /proc/<pid>/stat over the run (the
#   kernel sums all its threads there, the ones that ended too), as a share of one core;
# - bytes: what the program writes to the pane, as tmux's pipe-pane hands it on, per 1/35 s
#   and per frame drawn;
# - frames a second: the intro writes each frame between synchronized-output markers
#   (CSI ? 2026 h); tmux 3.3a does not answer the question for that mode, so the answer is
#   typed into the pane before the intro starts, as a terminal that knows it would give it.
#   timg moves the cursor up over the picture before each frame after the first (CSI n A),
#   and sends each kitty image with a=T;
# - tmux: the tmux server's CPU share while the program runs, what the terminal pays.
# With --threads, a second table splits the intro's CPU share of its last run by thread: the
# main thread (the scene, the clock, the keys), each other thread alive at the end by name
# (the frame writer is "frame-writer"), and the threads that ended meanwhile.
#
# Usage: tools/terminal-cost/measure.sh [--seconds S] [--runs N] [--sizes "120x40 ..."]
#                                 [--modes "full 256 16 sixel kitty"] [--bin DIR] [--threads]
# The modes: symbols in 24-bit colour (timg -pq), in the 256-colour palette (timg -pq
# --color8), in 16 colours (timg has no such mode), sixel (nor that), kitty (timg -pk).
# Without timg, or without ffmpeg for the video, it says so in one line and measures the
# intro alone. It installs nothing.
set -euo pipefail

seconds=20
runs=3
sizes="120x40 160x50 240x67"
modes="full 256 16 sixel kitty"
bin=build/release/bin
threads=no

usage() { sed -n '/^# Usage:/,/^# The modes/p' "$0" | sed '$d; s/^# \{0,1\}//'; }
while [ $# -gt 0 ]; do
    case $1 in
        --seconds) seconds=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --sizes) sizes=$2; shift 2 ;;
        --modes) modes=$2; shift 2 ;;
        --bin) bin=$2; shift 2 ;;
        --threads) threads=yes; shift ;;
        -h | --help) usage; exit 0 ;;
        *) echo "measure.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    esac
done

command -v tmux > /dev/null || { echo "measure.sh: needs tmux (Debian package tmux)" >&2; exit 2; }
[ -x "$bin/intro" ] || { echo "measure.sh: no $bin/intro; build it first (or --bin DIR)" >&2; exit 2; }
bin=$(cd "$bin" && pwd)

work=$(mktemp -d)
clean_up() {
    local socket
    for socket in "$work"/*.sock; do
        if [ -S "$socket" ]; then
            tmux -S "$socket" kill-server 2> /dev/null || true
        fi
    done
    rm -rf "$work"
}
trap clean_up EXIT
export LC_ALL=C.UTF-8
hz=$(getconf CLK_TCK)

# The video of the scene for timg, made once.
with_timg=yes
if ! command -v timg > /dev/null; then
    echo "timg is not installed (Debian package timg): the intro is measured alone" >&2
    with_timg=no
elif ! command -v ffmpeg > /dev/null || [ ! -x "$bin/intro-capture" ]; then
    echo "no ffmpeg or intro-capture to make the video for timg: the intro is measured alone" >&2
    with_timg=no
else
    video=$work/scene.mp4
    "$bin/intro-capture" --seconds "$seconds" --video "$video" --aspect --scale 2 -q > /dev/null
fi

# utime + stime of a process (/proc/PID) or of one thread (/proc/PID/task/TID), in clock
# ticks; the fields after the name, which may hold spaces.
stat_ticks() { sed 's/.*) //' "$1/stat" 2> /dev/null | awk '{ print $12 + $13 }'; }
cpu_ticks() { stat_ticks "/proc/$1"; }

# measure COLUMNS ROWS MARKER COMMAND: prints "cpu% bytes frames seconds tmux%" of one run.
# MARKER is the pattern (grep -E) of one frame in the bytes; "sync" also answers the question
# for synchronized output, and leaves the CPU share of each thread in $work/threads.
measure() {
    local columns=$1 rows=$2 marker=$3 command=$4
    local socket=$work/run.sock go=$work/go bytes=$work/bytes
    rm -f "$go" "$bytes"
    tm() { tmux -f /dev/null -S "$socket" "$@"; }
    tm new-session -d -x "$columns" -y "$rows" \
        "stty -echo; while [ ! -e '$go' ]; do sleep 0.01; done; exec $command"
    tm set-option -g remain-on-exit on
    local pid server
    pid=$(tm display-message -p '#{pane_pid}')
    server=$(tm display-message -p '#{pid}')
    local program=$marker
    if [ "$marker" = sync ]; then
        # CSI ? 2026 ; 2 $ y: the mode is known and reset.
        tm send-keys -H 1b 5b 3f 32 30 32 36 3b 32 24 79
        marker=$'\e\\[\\?2026h'
    fi
    tm pipe-pane -o "cat > '$bytes'"
    local c0 s0 t0 c1 s1 t1 now ticks
    c0=$(cpu_ticks "$pid") s0=$(cpu_ticks "$server") t0=$(date +%s%N)
    touch "$go"
    c1=$c0 t1=$t0
    while :; do
        sleep 0.2
        now=$(date +%s%N)
        ticks=$(cpu_ticks "$pid") || break
        [ -n "$ticks" ] || break
        c1=$ticks t1=$now
        [ $((now - t0)) -ge $((seconds * 1000000000)) ] && break
    done
    s1=$(cpu_ticks "$server")
    [ "$program" = sync ] && thread_shares "$pid" "$((c1 - c0))" "$((t1 - t0))" > "$work/threads"
    tm pipe-pane 2> /dev/null || true
    kill "$pid" 2> /dev/null || true
    sleep 0.3
    tm kill-server 2> /dev/null || true
    local size frames
    size=$(stat -c %s "$bytes" 2> /dev/null || echo 0)
    frames=$(grep -aoE "$marker" "$bytes" 2> /dev/null | wc -l)
    awk -v c="$((c1 - c0))" -v s="$((s1 - s0))" -v t="$((t1 - t0))" -v hz="$hz" \
        -v b="$size" -v f="$frames" 'BEGIN {
            secs = t / 1e9
            printf "%.1f %d %d %.3f %.1f\n", 100 * c / hz / secs, b, f, secs, 100 * s / hz / secs
        }'
}

# thread_shares PID TICKS NANOSECONDS: "main x %, NAME y %, ..., ended z %" of the process
# that took TICKS over the run.
thread_shares() {
    local task name ticks
    for task in /proc/"$1"/task/*; do
        # A thread that ends meanwhile counts among the ended ones.
        if ! name=$(tr -d ' ' 2> /dev/null < "$task/comm") || ! ticks=$(stat_ticks "$task"); then
            continue
        fi
        [ "${task##*/}" = "$1" ] && name=main
        echo "$name $ticks"
    done | awk -v all="$2" -v t="$3" -v hz="$hz" '
        { share[$1] += $2; live += $2; if (!($1 in order)) { order[$1] = ++n; name[n] = $1 } }
        END {
            secs = t / 1e9
            for (i = 1; i <= n; i++)
                printf "%s %.1f %%, ", name[i], 100 * share[name[i]] / hz / secs
            printf "ended %.1f %%\n", 100 * (all - live) / hz / secs
        }'
}

# median_runs COLUMNS ROWS MARKER COMMAND: "cpu% kB-per-35th kB-per-frame fps tmux%", each
# the median of the runs.
median_runs() {
    local i results=()
    for ((i = 0; i < runs; i++)); do
        results+=("$(measure "$@")")
    done
    printf '%s\n' "${results[@]}" | awk '
        { cpu[NR] = $1; per35[NR] = $2 / ($4 * 35) / 1000; fps[NR] = $3 / $4
          frame[NR] = $3 > 0 ? $2 / $3 / 1000 : 0; tmux[NR] = $5 }
        function median(a, n,   i, j, t) {
            for (i = 2; i <= n; i++)
                for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END { printf "%.1f %.1f %.1f %.1f %.1f\n", median(cpu, NR), median(per35, NR),
                     median(frame, NR), median(fps, NR), median(tmux, NR) }'
}

intro_command() {
    case $1 in
        full | 256 | 16) echo "'$bin/intro' --terminal=symbols --colors=$1 --no-sound" ;;
        *) echo "'$bin/intro' --terminal=$1 --no-sound" ;;
    esac
}

timg_command() {
    local geometry=$1
    case $2 in
        full) echo "timg -V -pq -g$geometry '$video'" ;;
        256) echo "timg -V -pq --color8 -g$geometry '$video'" ;;
        kitty) echo "timg -V -pk -g$geometry '$video'" ;;
        *) echo "" ;;
    esac
}

timg_marker() {
    case $1 in
        kitty) echo $'\e_Ga=T' ;;
        *) echo $'\e\\[[0-9]+A' ;;
    esac
}

mode_name() {
    case $1 in
        full) echo "symbols, 24-bit" ;;
        256) echo "symbols, 256 colours" ;;
        16) echo "symbols, 16 colours" ;;
        *) echo "$1" ;;
    esac
}

echo "| size | mode | intro CPU | timg CPU | intro kB per 1/35 s | timg kB per 1/35 s |" \
    "intro kB a frame | timg kB a frame | intro fps | timg fps | tmux CPU, intro | tmux CPU, timg |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
shares=()
for size in $sizes; do
    columns=${size%x*} rows=${size#*x}
    for mode in $modes; do
        read -r ic ib ifr ifps it <<< "$(median_runs "$columns" "$rows" sync "$(intro_command "$mode")")"
        tc=- tb=- tf=- tfps=- tt=-
        if [ "$with_timg" = yes ] && [ -n "$(timg_command "$size" "$mode")" ]; then
            read -r tc tb tf tfps tt <<< "$(median_runs "$columns" "$rows" "$(timg_marker "$mode")" \
                "$(timg_command "$size" "$mode")")"
            tc="$tc %" tt="$tt %"
        fi
        echo "| $size | $(mode_name "$mode") | $ic % | $tc | $ib | $tb | $ifr | $tf | $ifps | $tfps |" \
            "$it % | $tt |"
        shares+=("| $size | $(mode_name "$mode") | $ic % | $(cat "$work/threads") |")
    done
done
if [ "$threads" = yes ]; then
    echo
    echo "| size | mode | intro CPU | by thread, last run |"
    echo "|---|---|---|---|"
    printf '%s\n' "${shares[@]}"
fi
