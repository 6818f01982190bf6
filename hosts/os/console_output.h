// SPDX-License-Identifier: MIT
// Bytes to standard output or another descriptor, as the system's console needs them.
#pragma once

#include <string_view>

namespace intro {

// Writes all of `data` to descriptor `fd` unless it fails; a failure (a closed pipe, a closed
// descriptor) is dropped quietly and never ends the process.
void write_all_quietly(int fd, std::string_view data);

struct StandardOutputKind {
    bool is_terminal = false;  // a terminal or console, not a file or pipe
    // It takes the terminal's escape sequences for colour and clearing. Windows' console
    // does once asked to (virtual terminal processing); where it cannot be asked, the
    // console gets plain lines like a file.
    bool takes_escapes = false;
};

// What standard output is. On Windows the console is told by its console mode (the C
// library's isatty is also true for the NUL device), and its escape processing is turned on.
StandardOutputKind standard_output_kind();

}  // namespace intro
