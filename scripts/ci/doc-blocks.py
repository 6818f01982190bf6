#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the shell blocks of Markdown files as a user types them, and says which fail.

Usage: doc-blocks.py [--root DIR] [--timeout SECONDS] [--home DIR] FILE.md...
       doc-blocks.py --list [--root DIR] FILE.md...   (what would run; nothing is run)

Every fenced block tagged sh, bash, shell or console is run, in the order of the files and
of the blocks in each, with DIR (default: the current folder) as the current folder, no
display, standard input empty and HOME a scratch folder of its own (or --home), so that
`~/.local` and the settings of a run stay out of the user's. In a console block only the
lines after a "$ " prompt are commands, the others are what they print. Each block runs in a
shell of its own (bash, with pipefail) within the time limit; its commands run one after
the other as complete commands (a line ending in a backslash, `&&` or an open `if` goes on),
and each must end with exit code 0. Every file or folder a command says it writes
(--png DIR, --wav FILE, --video FILE, --poster FILE, --preview FILE, --dump-...) must be
there afterwards and not be empty (a path relative to DIR, or in HOME with ~).

A block that cannot run here (it installs with sudo, serves until Ctrl-C, needs Windows or
a display) has the line

    <!-- not run: why -->

directly above its fence; it is listed with its reason and not run. A marker without a
reason, or not directly above a shell block, is an error.

A failure names the file, the line of the command and the command, and shows the end of
what the block printed. After a failure the rest of that file's blocks are not run (they
may build on it); the other files are. Exit code 0 when every block that ran passed.
"""

import argparse
import os
import re
import shlex
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field

SHELL_LANGUAGES = {"sh", "bash", "shell", "console", "shell-session"}
MARKER = re.compile(r"^\s*<!--\s*not run:(.*?)-->\s*$")
MARKER_START = re.compile(r"^\s*<!--\s*not run\b")
FENCE = re.compile(r"^(\s*)(`{3,}|~{3,})\s*([^\s`]*)")
WRITTEN_OPTIONS = {"--png", "--wav", "--video", "--poster", "--preview"}
TAIL_LINES = 40


@dataclass
class Command:
    line: int  # of the Markdown file, counted from 1
    text: str


@dataclass
class Block:
    line: int  # of its opening fence
    language: str
    skip_reason: str | None
    commands: list[Command] = field(default_factory=list)


class DocError(Exception):
    """A fault of the document itself: a marker without its block or its reason."""


def is_complete(text: str) -> bool:
    """Whether bash reads `text` as complete commands, with nothing left open."""
    if re.search(r"(^|[^\\])(\\\\)*\\$", text):
        return False  # a line ending in a backslash goes on
    result = subprocess.run(["bash", "-n"], input=text + "\n", capture_output=True, text=True)
    # A here-document left open is only a warning; any word from bash means more is to come.
    return result.returncode == 0 and not result.stderr.strip()


def console_lines(lines: list[tuple[int, str]]) -> list[tuple[int, str]]:
    """In a console block, the command lines: those after a "$ " prompt and those that go
    on with them (after a "> " prompt or none); the others are what the commands print."""
    kept, current = [], []
    for number, text in lines:
        if current:
            current.append((number, text.removeprefix("> ")))
        elif text.startswith("$ ") or text == "$":
            current = [(number, text[2:])]
        else:
            continue
        if is_complete("\n".join(t for _, t in current)):
            kept.extend(current)
            current = []
    return kept + current


def commands_of(lines: list[tuple[int, str]], language: str) -> list[Command]:
    """The block's complete commands, each at the line it starts on."""
    if language in ("console", "shell-session"):
        lines = console_lines(lines)
    commands, pending = [], []
    for number, text in lines:
        pending.append((number, text))
        joined = "\n".join(t for _, t in pending)
        if is_complete(joined):
            if joined.strip() and not all(t.strip().startswith("#") or not t.strip()
                                          for _, t in pending):
                commands.append(Command(pending[0][0], joined))
            pending = []
    if pending:
        commands.append(Command(pending[0][0], "\n".join(t for _, t in pending)))
    return commands


def parse(root: str, path: str) -> list[Block]:
    """The shell blocks of a Markdown file (`path` in `root`), with their markers."""
    with open(os.path.join(root, path), encoding="utf-8") as f:
        lines = f.read().split("\n")
    blocks: list[Block] = []
    i = 0
    while i < len(lines):
        opening = FENCE.match(lines[i])
        if not opening:
            if MARKER_START.match(lines[i]):
                following = FENCE.match(lines[i + 1]) if i + 1 < len(lines) else None
                if not following or following.group(3).lower() not in SHELL_LANGUAGES:
                    raise DocError(f"{path}:{i + 1}: a 'not run' marker must be the line "
                                   "directly above a shell block's fence")
            i += 1
            continue
        indent, fence, language = opening.groups()
        language = language.lower()
        body, j = [], i + 1
        closing = re.compile(r"^\s*" + re.escape(fence[0]) + "{" + str(len(fence)) + r",}\s*$")
        while j < len(lines) and not closing.match(lines[j]):
            text = lines[j]
            body.append((j + 1, text[len(indent):] if text.startswith(indent) else text))
            j += 1
        if language in SHELL_LANGUAGES:
            reason = None
            if i > 0 and MARKER_START.match(lines[i - 1]):
                marker = MARKER.match(lines[i - 1])
                reason = marker.group(1).strip() if marker else ""
                if not reason:
                    raise DocError(f"{path}:{i}: a 'not run' marker needs its reason: "
                                   "<!-- not run: why -->")
            blocks.append(Block(i + 1, language, reason, commands_of(body, language)))
        i = j + 1
    return blocks


def written_paths(command: str) -> list[str]:
    """The files and folders the command says it writes, as it names them."""
    try:
        words = shlex.split(command, comments=True)
    except ValueError:
        return []  # quoting this reader cannot follow: the exit code still counts
    paths = []
    for k, word in enumerate(words):
        name, equals, value = word.partition("=")
        if name in WRITTEN_OPTIONS or name.startswith("--dump-"):
            if not equals:
                value = words[k + 1] if k + 1 < len(words) else ""
            if value and value != "-" and "$" not in value:
                paths.append(value)
    return paths


def missing_output(path: str, root: str, home: str) -> str | None:
    """Why `path` does not hold what a command wrote there, or None when it does."""
    if path == "~" or path.startswith("~/"):
        full = home + path[1:]
    else:
        full = os.path.join(root, path)
    if os.path.isdir(full):
        return None if os.listdir(full) else "an empty folder"
    if not os.path.exists(full):
        return "not written"
    return None if os.path.getsize(full) > 0 else "an empty file"


def tail(text: str) -> str:
    """The end of what a block printed, indented under its failure."""
    if not text.strip():
        return ""
    lines = text.rstrip("\n").split("\n")
    shown = lines[-TAIL_LINES:]
    cut = "" if len(lines) <= TAIL_LINES else f"    ... ({len(lines) - TAIL_LINES} lines before)\n"
    return cut + "".join("    | " + line + "\n" for line in shown)


def block_script(block: Block, progress: str) -> str:
    """The block as one bash script that writes, before each command, its number to
    `progress`, and stops with the first exit code other than 0."""
    parts = ["set -o pipefail"]
    for k, command in enumerate(block.commands):
        parts.append(f"echo {k} >{shlex.quote(progress)}")
        parts.append(command.text)
        parts.append(f"__doc_status=$?; if [ $__doc_status -ne 0 ]; then "
                     f"echo {k} $__doc_status >{shlex.quote(progress)}; "
                     f"exit $__doc_status; fi")
    parts.append(f"echo done >{shlex.quote(progress)}")
    return "\n".join(parts) + "\n"


def one_line(command: Command) -> str:
    """The command on one line, as a message names it."""
    lines = (line.strip().removesuffix("\\").strip() for line in command.text.split("\n"))
    return " ".join(line for line in lines if line)


def run_block(path: str, block: Block, root: str, env: dict, timeout: float,
              scratch: str) -> list[str]:
    """Runs the block; the failures, each as the lines to print."""
    progress = os.path.join(scratch, "progress")
    script = os.path.join(scratch, "block.sh")
    output = os.path.join(scratch, "output")
    with open(script, "w", encoding="utf-8") as f:
        f.write(block_script(block, progress))
    if os.path.exists(progress):
        os.remove(progress)
    with open(output, "wb") as out:
        child = subprocess.Popen(["bash", script], cwd=root, env=env, stdin=subprocess.DEVNULL,
                                 stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        timed_out = False
        try:
            child.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            timed_out = True
            for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, None)):
                try:
                    os.killpg(child.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    child.wait(timeout=grace)
                    break
                except subprocess.TimeoutExpired:
                    continue
            child.wait()
    with open(output, encoding="utf-8", errors="replace") as f:
        printed = f.read()
    state = []
    if os.path.exists(progress):
        with open(progress, encoding="utf-8") as f:
            state = f.read().split()
    failures = []
    if timed_out or state != ["done"]:
        k = int(state[0]) if state and state[0].isdigit() else 0
        command = block.commands[min(k, len(block.commands) - 1)]
        if timed_out:
            why = f"still running after the block's time limit of {timeout:g} s"
        elif len(state) == 2:
            why = f"exit code {state[1]}"
        else:
            why = f"the block's shell ended with exit code {child.returncode}"
        failures.append(f"{path}:{command.line}: {one_line(command)}: {why}\n" + tail(printed))
        return failures
    for command in block.commands:
        for written in written_paths(command.text):
            why = missing_output(written, root, env["HOME"])
            if why:
                failures.append(f"{path}:{command.line}: {one_line(command)}: "
                                f"{written} is {why}")
    if failures and printed.strip():
        failures[-1] += "\n" + tail(printed)
    return failures


def list_blocks(root: str, files: list[str]) -> int:
    """Prints each block, run or not, with its commands; 1 on a fault of a document."""
    faults = 0
    for path in files:
        try:
            blocks = parse(root, path)
        except DocError as error:
            print(f"FAIL {error}")
            faults += 1
            continue
        for block in blocks:
            if block.skip_reason is not None:
                print(f"{path}:{block.line}: not run: {block.skip_reason}")
                continue
            for command in block.commands:
                print(f"{path}:{command.line}: {one_line(command)}")
    return 1 if faults else 0


def main() -> int:
    parser = argparse.ArgumentParser(description="Runs the shell blocks of Markdown files.")
    parser.add_argument("--root", default=".", help="the folder the commands run in")
    parser.add_argument("--timeout", type=float, default=600, help="seconds for each block")
    parser.add_argument("--home", help="HOME for the commands (default: a scratch folder)")
    parser.add_argument("--list", action="store_true",
                        help="list the blocks and their commands, run nothing")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if args.list:
        return list_blocks(root, args.files)

    with tempfile.TemporaryDirectory(prefix="doc-blocks-") as scratch:
        home = os.path.abspath(args.home) if args.home else os.path.join(scratch, "home")
        os.makedirs(home, exist_ok=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME")}
        env["HOME"] = home
        ran, skipped, failed = 0, [], []
        for path in args.files:
            try:
                blocks = parse(root, path)
            except DocError as error:
                failed.append(str(error))
                print(f"FAIL {error}", flush=True)
                continue
            for block in blocks:
                if block.skip_reason is not None:
                    skipped.append(f"{path}:{block.line}: {block.skip_reason}")
                    continue
                if not block.commands:
                    continue
                start = time.monotonic()
                failures = run_block(path, block, root, env, args.timeout, scratch)
                ran += 1
                seconds = time.monotonic() - start
                first = one_line(block.commands[0])
                if failures:
                    failed.extend(failures)
                    print(f"FAIL {path}:{block.line} ({seconds:.0f} s)", flush=True)
                    for failure in failures:
                        print("  " + failure.rstrip("\n"), flush=True)
                    break
                print(f"ok   {path}:{block.line} ({seconds:.0f} s): {first}"
                      + (" ..." if len(block.commands) > 1 else ""), flush=True)
        print(f"{ran} blocks run, {len(failed)} failures, {len(skipped)} blocks not run:")
        for line in skipped:
            print("  " + line)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
