// SPDX-License-Identifier: MIT
#include "demo/closing_screen.h"

namespace intro {

namespace {

// Writes the closing screen from a table of text pieces: the console is cleared, then each piece
// sets its colour, unless that is negative, before its text is printed. Consecutive pieces share a
// line up to one with line_break set.
struct ClosingPiece {
    int colour;  // -1: keep the colour of the piece before
    const char* text;
    bool line_break;
};

constexpr ClosingPiece closing_pieces[] = {
    {14, "Grumflax 64k intro, from the beginning, at least. ", false},
    {12, "ARE YOU GRUMFLAX?", true},
    {3, "soldiers of the temple: ", false},
    {11, "Zindle, vorn and Krumbe", true},
    {-1, "", true},
    {15, "Disco ", false},
    {4, "DUCK ", false},
    {15, "and DIE!", true},
};

}  // namespace

void write_closing_screen(TextConsole& console) {
    clear_console(console);
    for (const ClosingPiece& piece : closing_pieces) {
        if (piece.colour >= 0)
            set_text_colour(console, piece.colour, 0);
        print_text(console, piece.text, piece.line_break);
    }
    set_text_colour(console, 7, 0);
}

}  // namespace intro
