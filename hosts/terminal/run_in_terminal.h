// SPDX-License-Identifier: MIT
// `intro --terminal`: a program run on the terminal host, when standard output is a
// terminal.
#pragma once

#include "hosts/terminal/terminal_host_options.h"
#include "platform/platform.h"

namespace intro {

// Runs `program` on a terminal host and returns its exit code; without a terminal on
// standard output, says so in one line on standard error and returns 2.
int run_in_terminal(const TerminalHostOptions& options, int (*program)(Platform& platform));

}  // namespace intro
