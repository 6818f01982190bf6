// SPDX-License-Identifier: MIT
#include "runtime/text_console.h"

#include "runtime/runtime_error.h"

namespace intro {

namespace {

void blank_row(TextConsole& console, int row, std::uint8_t attribute) {
    for (TextCell& cell : console.cells[static_cast<std::size_t>(row - 1)])
        cell = TextCell{' ', attribute};
}

// Column 1 of the next row; below the viewport's last row the viewport scrolls up instead.
void next_row(TextConsole& console) {
    console.cursor_column = 1;
    if (console.cursor_row < TextConsole::viewport_last_row) {
        ++console.cursor_row;
        return;
    }
    for (int row = 1; row < TextConsole::viewport_last_row; ++row)
        console.cells[static_cast<std::size_t>(row - 1)] =
            console.cells[static_cast<std::size_t>(row)];
    blank_row(console, TextConsole::viewport_last_row, console.text_attribute);
    console.cursor_row = TextConsole::viewport_last_row;
}

bool is_blank(std::uint8_t character) {
    return character == ' ' || character == 0;
}

}  // namespace

void reset_text_screen(TextConsole& console) {
    console.text_attribute = 7;
    for (int row = 1; row <= TextConsole::rows; ++row)
        blank_row(console, row, console.text_attribute);
    console.cursor_row = 1;
    console.cursor_column = 1;
}

void clear_console(TextConsole& console) {
    // Row 25 stays as it is: only the viewport clears.
    for (int row = 1; row <= TextConsole::viewport_last_row; ++row)
        blank_row(console, row, console.text_attribute);
    console.cursor_row = 1;
    console.cursor_column = 1;
}

void set_text_colour(TextConsole& console, int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
        raise_error(ErrorCode::illegal_function_call);
    // 16..31 are the blinking forms of 0..15; backgrounds 8..15 show as 0..7.
    console.text_attribute = static_cast<std::uint8_t>((foreground >= 16 ? 128 : 0) +
                                                       (background & 7) * 16 + (foreground & 15));
}

void print_text(TextConsole& console, std::string_view text, bool line_break) {
    const int room = TextConsole::columns - console.cursor_column + 1;
    if (static_cast<int>(text.size()) > room && console.cursor_column != 1)
        next_row(console);
    for (char character : text) {
        // Column 81 is a pending wrap: the row is full, the next character starts a new one.
        if (console.cursor_column > TextConsole::columns)
            next_row(console);
        console.cells[static_cast<std::size_t>(console.cursor_row - 1)]
                     [static_cast<std::size_t>(console.cursor_column - 1)] =
            TextCell{static_cast<std::uint8_t>(character), console.text_attribute};
        ++console.cursor_column;
    }
    // With a wrap pending this is the one move the wrap would have made: no empty row.
    if (line_break)
        next_row(console);
}

std::vector<std::string> console_plain_lines(const TextConsole& console) {
    std::vector<std::string> lines;
    std::size_t last_used = 0;  // number of lines up to the last with a visible character
    for (const auto& row : console.cells) {
        std::string line;
        for (const TextCell& cell : row)
            line.push_back(is_blank(cell.character) ? ' ' : static_cast<char>(cell.character));
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(std::move(line));
        if (!lines.back().empty())
            last_used = lines.size();
    }
    lines.resize(last_used);
    return lines;
}

}  // namespace intro
