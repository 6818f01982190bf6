// SPDX-License-Identifier: MIT
// The terminal's best form of picture and colours, from what it answered, what its
// environment says (COLORTERM, TERM), what libchafa's terminal database knows of it,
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
    bool utf8 = true;  // the locale's characters are UTF-8 (locale_is_utf8)
};

struct OutputChoice {
    TerminalPicture picture = TerminalPicture::symbols;
    TerminalColours colours = TerminalColours::colours_16;
    bool synchronized_output = false;
    // Symbol cells drawn with ASCII characters only, for a terminal whose locale is not
    // UTF-8 (block elements would come out as bytes of nonsense).
    bool ascii_symbols = false;
    friend bool operator==(const OutputChoice&, const OutputChoice&) = default;
};

// Whether the locale the environment names uses UTF-8: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty decides, as it does for the C library; none means the C
// locale, which is ASCII.
bool locale_is_utf8(std::string_view lc_all, std::string_view lc_ctype, std::string_view lang);

OutputChoice choose_output(const TerminalHostOptions& options, const TerminalFacts& facts);

}  // namespace intro
