// SPDX-License-Identifier: MIT
// The 80x25 colour text console of the closing screen, as a model of cells. Hosts show it
// (platform/terminal writes it to the terminal the program was started from).
// Rows and columns count from 1; rows 1..24 are the viewport that clears and scrolls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace intro {

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 7;  // bits 0..3 foreground, 4..6 background, 7 blink
};

struct TextConsole {
    static constexpr int columns = 80;
    static constexpr int rows = 25;
    static constexpr int viewport_last_row = 24;
    std::array<std::array<TextCell, columns>, rows> cells{};
    int cursor_row = 1;
    int cursor_column = 1;  // 81 while a wrap is pending
    std::uint8_t text_attribute = 7;
};

// The text mode set anew: every cell blank in grey on black, cursor home, attribute 7.
void reset_text_screen(TextConsole& console);
void clear_console(TextConsole& console);
void set_text_colour(TextConsole& console, int foreground, int background);
void print_text(TextConsole& console, std::string_view text, bool line_break);

// Rows 1 up to the last row holding a non-blank character, trailing blanks cut.
std::vector<std::string> console_plain_lines(const TextConsole& console);

}  // namespace intro
