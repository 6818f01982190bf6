// SPDX-License-Identifier: MIT
// The fatal report's "Hit any key" on the terminal or console the program was started from.
#pragma once

namespace intro {

// Whether keyboard and screen are the terminal: standard input and output both are one.
bool terminal_is_interactive();

// A short pause, keys typed before it dropped, then one key read without echo or line
// buffering; a signal the program handles (an end request) ends the wait too. The
// terminal's settings are restored afterwards.
void wait_for_terminal_key();

}  // namespace intro
