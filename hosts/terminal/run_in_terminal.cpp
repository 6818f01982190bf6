// SPDX-License-Identifier: MIT
#include "hosts/terminal/run_in_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/terminal_without_waiting.h"

namespace intro {

namespace {

// The keyboard: standard input when it is a terminal, otherwise the controlling terminal
// (`intro --terminal < file`); -1 when there is neither.
int open_keyboard() {
    if (isatty(STDIN_FILENO) == 1)
        return STDIN_FILENO;
    // O_NOCTTY keeps the open from giving the process a controlling terminal, O_CLOEXEC keeps the
    // descriptor from programs it executes.
    return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

// After a terminal that stopped reading: standard error on that same terminal no longer
// waits for it (the lines written after the scene go only if it takes them at once), and
// standard error elsewhere says why the closing screen is missing.
void after_a_terminal_that_stopped_reading(bool closing_screen_lost) {
    if (on_same_terminal(STDERR_FILENO, STDOUT_FILENO)) {
        const int own = open_terminal_without_waiting(STDERR_FILENO);
        if (own >= 0) {
            dup2(own, STDERR_FILENO);
            close(own);
        }
        return;
    }
    if (closing_screen_lost)
        std::fputs(
            "intro: the terminal took nothing for a second at the end: the scene ended "
            "without the closing screen on it\n",
            stderr);
}

}  // namespace

bool term_understands_escapes(std::string_view term) {
    return !term.empty() && term != "dumb" && term != "unknown";
}

int run_in_terminal(const TerminalHostOptions& options,
                    const std::function<int(Platform& platform)>& program) {
    if (isatty(STDOUT_FILENO) != 1) {
        std::fputs("intro: --terminal needs a terminal on standard output\n", stderr);
        return 2;
    }
    const char* term = std::getenv("TERM");
    if (!term_understands_escapes(term != nullptr ? term : "")) {
        const std::string line =
            std::string(
                "intro: --terminal needs a terminal that moves its cursor "
                "and shows colours; TERM is ") +
            (term != nullptr && *term != '\0' ? std::string("\"") + term + "\"" : "not set") + "\n";
        std::fputs(line.c_str(), stderr);
        return 2;
    }
    const int keyboard = open_keyboard();
    if (keyboard < 0) {
        std::fputs(
            "intro: --terminal needs a terminal to read keys from: standard input is none "
            "and there is no controlling terminal\n",
            stderr);
        return 2;
    }
    int code = 0;
    bool stopped_reading = false;
    bool closing_screen_lost = false;
    {
        TerminalIo io;
        io.input_fd = keyboard;
        TerminalHost host(options, io);
        code = program(host);
        host.shutdown();
        stopped_reading = host.terminal_stopped_reading();
        closing_screen_lost = host.closing_screen_lost();
    }
    if (keyboard != STDIN_FILENO)
        close(keyboard);
    if (stopped_reading)
        after_a_terminal_that_stopped_reading(closing_screen_lost);
    return code;
}

}  // namespace intro
