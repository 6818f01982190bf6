// SPDX-License-Identifier: MIT
// Whether a descriptor is a terminal, for the choice between the terminal's screen and plain
// lines of text.
#pragma once

namespace intro {

// isatty, except under node (the WebAssembly capture), where the C library takes every
// standard descriptor for a terminal: node, which sees the real descriptor, is asked there;
// and on Windows, where a console is told by its console mode.
bool is_terminal(int fd);

}  // namespace intro
