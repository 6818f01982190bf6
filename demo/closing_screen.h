// SPDX-License-Identifier: MIT
// The closing screen's four coloured lines, written to the text console.
#pragma once

#include "runtime/text_console.h"

namespace intro {

// Clears the console's viewport and writes the closing lines in their colours; the
// colour is grey again afterwards, for whatever the console shows next.
void write_closing_screen(TextConsole& console);

}  // namespace intro
