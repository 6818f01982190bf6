// SPDX-License-Identifier: MIT
#include "hosts/terminal/run_in_terminal.h"

#include <unistd.h>

#include <cstdio>

#include "hosts/terminal/terminal_host.h"

namespace intro {

int run_in_terminal(const TerminalHostOptions& options, int (*program)(Platform& platform)) {
    if (isatty(STDOUT_FILENO) != 1) {
        std::fputs("intro: --terminal needs a terminal on standard output\n", stderr);
        return 2;
    }
    TerminalHost host(options);
    return program(host);
}

}  // namespace intro
