// SPDX-License-Identifier: MIT
// `intro --terminal`: a program run on the terminal host, when standard output is a
// terminal that understands escape sequences and there is a terminal to read keys from.
#pragma once

#include <functional>
#include <string_view>

#include "hosts/terminal/terminal_host_options.h"
#include "platform/platform.h"

namespace intro {

// Whether a terminal of this TERM moves its cursor and shows colours: not when TERM is
// unset or empty, "dumb" or "unknown" (what some systems set when they do not know).
bool term_understands_escapes(std::string_view term);

// Runs `program` on a terminal host and returns its exit code. Keys are read from standard
// input when it is a terminal, otherwise from the controlling terminal. Without a terminal
// on standard output, with a TERM that understands no escape sequences, or without a
// terminal to read keys from, it says so in one line on standard error and returns 2.
int run_in_terminal(const TerminalHostOptions& options,
                    const std::function<int(Platform& platform)>& program);

}  // namespace intro
