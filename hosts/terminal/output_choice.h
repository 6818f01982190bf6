// SPDX-License-Identifier: MIT
// The terminal's best form of picture and colours, from what it answered, what its
// environment says (COLORTERM, TERM), what the converter's terminal database knows of it,
// and what the user forced.
//
// The answers count first: a terminal that answered the device attributes question has
// told the truth about sixel, and a kitty graphics answer is proof of that protocol. A
// terminal that did not answer is judged by the database alone.
#pragma once

#include <string_view>

#include "hosts/terminal/terminal_host_options.h"
#include "hosts/terminal/terminal_input.h"

namespace intro {

struct TerminalFacts {
    std::string_view colorterm;  // COLORTERM, empty when unset
    std::string_view term;       // TERM, empty when unset
    // What the database has for this terminal.
    bool known_sixel = false;
    bool known_kitty = false;
    bool known_direct_colour = false;
    bool known_256_colours = false;
    TerminalAnswers answers;
};

struct OutputChoice {
    TerminalPicture picture = TerminalPicture::symbols;
    TerminalColours colours = TerminalColours::colours_16;
    bool synchronized_output = false;
    friend bool operator==(const OutputChoice&, const OutputChoice&) = default;
};

OutputChoice choose_output(const TerminalHostOptions& options, const TerminalFacts& facts);

}  // namespace intro
