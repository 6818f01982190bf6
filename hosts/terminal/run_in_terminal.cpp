// SPDX-License-Identifier: MIT
#include "hosts/terminal/run_in_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/terminal/terminal_host.h"

namespace intro {

namespace {

// The keyboard: standard input when it is a terminal, otherwise the controlling terminal
// (`intro --terminal < file`); -1 when there is neither.
int open_keyboard() {
    if (isatty(STDIN_FILENO) == 1)
        return STDIN_FILENO;
    return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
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
    {
        TerminalIo io;
        io.input_fd = keyboard;
        TerminalHost host(options, io);
        code = program(host);
    }
    if (keyboard != STDIN_FILENO)
        close(keyboard);
    return code;
}

}  // namespace intro
