// SPDX-License-Identifier: MIT
// Writing to a terminal that may have stopped reading, without ever waiting for it: through
// a description of the terminal of its own, opened non-blocking, so that the flags of the
// one the process shares with its shell are never touched.
#pragma once

#include <string_view>

namespace intro {

// A non-blocking descriptor of the terminal `fd` is on, or -1 (no terminal, or one this
// process may not open by its name).
int open_terminal_without_waiting(int fd);

// Writes what the terminal takes at once; true when that was every byte.
bool write_without_waiting(int fd, std::string_view bytes);

// Whether both descriptors are on the same terminal.
bool on_same_terminal(int a, int b);

}  // namespace intro
