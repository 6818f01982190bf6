#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The docs' checker (scripts/ci/doc-blocks.py) on small documents that break it on purpose:
# a wrong path in the middle of a block (named by file, line and command; the commands
# and blocks after it not run; the marked block listed with its reason), a command that
# writes nothing of what it says, a failure at the start of a `&&` list and of a pipe, a
# block past its time limit, and markers out of place or without a reason. Each runs in a
# scratch copy of the fixture folder.
# Usage: doc_blocks_test.sh path/to/doc-blocks.py
set -u
checker=$1
fixture=$(cd "$(dirname "$0")/doc-blocks" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# check DOC EXIT "LINE|LINE..." "FILE..." "FILE..." [OPTION...]: the checker on DOC ends
# with EXIT and prints each LINE; the files of the first list are written, of the second not.
check() {
    local doc=$1 expected_exit=$2 lines=$3 written=$4 not_written=$5
    shift 5
    local root=$work/$doc
    cp -R "$fixture" "$root"
    "${PYTHON3:-python3}" "$checker" --root "$root" "$@" "$doc" >"$root.out" 2>&1
    local rc=$?
    [ "$rc" -eq "$expected_exit" ] || fail "$doc: exit code $rc, not $expected_exit"
    local line
    while IFS= read -r line; do
        [ -z "$line" ] || grep -qF -- "$line" "$root.out" || fail "$doc: no line \"$line\""
    done <<<"${lines//|/$'\n'}"
    for file in $written; do
        [ -s "$root/$file" ] || fail "$doc: $file was not written"
    done
    for file in $not_written; do
        [ -e "$root/$file" ] && fail "$doc: $file was written, by a command after the failure"
    done
    [ "$failures" -eq 0 ] || sed 's/^/    /' "$root.out"
}

check broken.md 1 \
    "broken.md:38: bin/tol --out wrong.txt   # the wrong path: exit code 127|bin/tol: No such file or directory|broken.md:11: serves until Ctrl-C|4 blocks run, 1 failures, 1 blocks not run|: bin/tool --out split.txt && bin/tool --out joined.txt ..." \
    "made.txt split.txt joined.txt seen.txt console.txt continued.txt first.txt" \
    "wrong.txt never.txt after-the-failure.txt"
check outputs.md 1 \
    "outputs.md:5: true --wav tune.wav: tune.wav is not written|outputs.md:6: mkdir -p frames && true --png frames/: frames/ is an empty folder" \
    "made.txt" ""
check lists.md 1 "lists.md:6: bin/tol --out x.txt && bin/tool --out never.txt: exit code 127" \
    "list.txt" "never.txt"
check pipe.md 1 "pipe.md:5: bin/tol --help | cat: exit code 127" "" ""
check slow.md 1 "slow.md:6: sleep 600: still running after the block's time limit of 2 s" \
    "started.txt" "" --timeout 2
check markers.md 1 "markers.md:4: a 'not run' marker must be the line directly above" "" "x.txt"
check no-reason.md 1 "no-reason.md:4: a 'not run' marker needs its reason" "" "x.txt"

[ "$failures" -eq 0 ] || exit 1
echo "the checker catches every broken document"
