// SPDX-License-Identifier: MIT
// What libchafa's terminal database knows of the terminal this environment names (TERM and
// the variables terminals set): sixel, kitty images, 24-bit and 256 colours.
#pragma once

#include "hosts/terminal/output_choice.h"

namespace intro {

void read_terminal_database(TerminalFacts& facts);

}  // namespace intro
