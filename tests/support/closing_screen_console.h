// The closing screen's eight pieces written to a fresh console with the console's own
// operations, as the program writes them: for the tests of the console and its writers.
#pragma once

#include "runtime/text_console.h"

namespace intro::test {

inline void write_closing_pieces(TextConsole& console) {
    struct Piece {
        int colour;  // -1: the fifth piece follows the fourth without a colour change
        const char* text;
        bool line_break;
    };
    const Piece pieces[] = {
        {14, "Grumflax 64k intro, from the beginning, at least. ", false},
        {12, "ARE YOU GRUMFLAX?", true},
        {3, "soldiers of the temple: ", false},
        {11, "Zindle, vorn and Krumbe", true},
        {-1, "", true},
        {15, "Disco ", false},
        {4, "DUCK ", false},
        {15, "and DIE!", true},
    };
    for (const Piece& piece : pieces) {
        if (piece.colour >= 0)
            set_text_colour(console, piece.colour, 0);
        print_text(console, piece.text, piece.line_break);
    }
    set_text_colour(console, 7, 0);
}

}  // namespace intro::test
