#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `intro --terminal --study` in a tmux pane: it opens paused at the frame asked, its status
# line names it, the study keys step both ways, go to a frame typed and save it, and each
# frame saved is the capture's PNG of that frame to the byte; F5 plays on and F5 comes back;
# Shift and the arrows (as tmux sends them, CSI 1;2 C) move the probe and its colour's chain
# is under the picture; E takes the A-B loop's frames out, the capture's, and V (with ffmpeg)
# the capture's video of them;
# ESC ends with the closing lines and exit code 0, and what study mode reported (the frames
# saved, their capture commands) is on standard error, not among the closing lines.
# Usage: terminal_study.sh path/to/intro path/to/intro-capture. Exits 77 (skipped) without tmux.
set -euo pipefail

intro=$(realpath "$1") capture=$(realpath "$2")
source "$(dirname "$0")/tmux_pane.sh"

mkdir "$work/saved" "$work/captured"
start=12:00:00.00
new_pane "cd '$work/saved' && COLORTERM=truecolor '$intro' --terminal --study --start $start \
--frame 200 --no-sound 2>'$work/study.err'; echo \"EXIT=\$?\"; sleep 120"

wait_for 30 '^frame 200  12:00:0' || fail "study mode did not open at frame 200"
echo "ok: opened paused at frame 200"

# keys KEY...: each key to the pane, the status line followed to the frame it names.
keys() {
    tm send-keys -t intro "$@"
}
# saved FRAME: the PNG of FRAME saved with S, against the capture's.
saved() {
    local name
    name=$(printf 'frame-%06d.png' "$1")
    wait_for 15 "saved \./$name" || fail "frame $1 was not saved"
    "$capture" --start "$start" --from "$1" --frames "$1" --png "$work/captured" --quiet >/dev/null
    cmp -s "$work/saved/$name" "$work/captured/$name" || fail "the saved frame $1 is not the capture's"
    echo "ok: frame $1 saved, the capture's"
}

keys Right Right Right Left
wait_for 15 '^frame 202 ' || fail "the arrows did not step to frame 202"
keys s
saved 202
keys Left Left Left Left s
saved 198
keys g 3 0 0 Enter s
saved 300
keys . . , s
saved 301
# Played on out of study mode, then back: the frame reached is the capture's too.
keys F5
wait_for 15 'playing on' || fail "F5 did not play on"
sleep 1
keys F5
wait_for 15 '  paused x1' || fail "F5 did not come back to study mode"
frame=$(plain | sed -n 's/^frame \([0-9]*\)  .*paused.*/\1/p' | head -1)
[ -n "$frame" ] && [ "$frame" -gt 301 ] || fail "playing on did not move on from 301 ($frame)"
keys s
saved "$frame"

# The difference to the frame before, counted by effect under the picture; D again hides it.
keys d
wait_for 15 'changed since the frame before: [1-9][0-9]* px' || fail "D showed no difference"
keys d
echo "ok: the difference to the frame before"

# The probe by keys: Shift+Right sets it at the middle, then moves it a pixel; its colour's
# chain is under the picture, and the plain arrows still step frames.
keys S-Right S-Right S-Down
wait_for 15 '^.161,101. index [0-9]* by' || fail "Shift and the arrows did not move the probe"
echo "ok: the probe moved by Shift and the arrows, its colour's chain shown"

# A range out: the A-B loop's frames saved with E, each the capture's for that range.
keys Home a Right Right b e
wait_for 30 'saved frames 1\.\.3 in \.' || fail "E did not save the loop's frames"
mkdir "$work/range"
"$capture" --start "$start" --from 1 --frames 3 --png "$work/range" --quiet >/dev/null
for name in frame-000001.png frame-000002.png frame-000003.png; do
    cmp -s "$work/saved/$name" "$work/range/$name" || fail "the range's $name is not the capture's"
done
echo "ok: frames 1..3 taken out, the capture's"

# The same loop as a video with its sound: the capture's video of the range, to the byte.
if command -v ffmpeg >/dev/null; then
    keys v
    wait_for 60 'saved frames 1\.\.3 as \./range-000001-000003\.mp4' || fail "V made no video"
    "$capture" --start "$start" --from 1 --frames 3 --video "$work/range/same.mp4" --quiet >/dev/null
    cmp -s "$work/saved/range-000001-000003.mp4" "$work/range/same.mp4" ||
        fail "the range's video is not the capture's"
    video_made=1
    echo "ok: frames 1..3 as a video, the capture's"
else
    echo "skipped: the range as a video (no ffmpeg)"
fi

keys Escape
wait_for_exit 20 || fail "ESC did not end study mode"
grep -q '^EXIT=0$' <<<"$(plain)" || fail "exit code is not 0"
check_closing_lines "ESC"
check_screen_back "ESC"
grep -q "^intro: study mode from $start, frame 200" "$work/study.err" ||
    fail "no line for study mode on standard error"
if [ -n "${video_made:-}" ]; then
    grep -q "the same video: intro-capture --start $start --from 1 --frames 3 --video \./range-000001-000003\.mp4" \
        "$work/study.err" || fail "no capture command for the video on standard error"
fi
grep -q "intro-capture --start $start --from 300 --frames 300 --png " "$work/study.err" ||
    fail "no capture command on standard error"
grep -q "intro-capture --start $start --from 1 --frames 3 --png " "$work/study.err" ||
    fail "no capture command for the range on standard error"
plain | grep -q "intro-capture" && fail "study mode's reports are on the terminal"
echo "ok: ESC ends with the closing lines; the reports are on standard error"
