// SPDX-License-Identifier: MIT
#include "hosts/os/terminal_console.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hosts/os/console_output.h"
#include "hosts/os/is_terminal.h"

namespace intro {

namespace {

// Colour unless NO_COLOR is set to a non-empty value.
bool colour_wanted() {
    const char* no_colour = std::getenv("NO_COLOR");
    return no_colour == nullptr || no_colour[0] == '\0';
}

constexpr std::string_view clear_terminal = "\x1b[H\x1b[2J";

// The 16 text colours in their order (black, blue, green, cyan, red, magenta, brown, grey)
// as the terminal's colour numbers (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int terminal_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool is_blank(std::uint8_t character) {
    return character == ' ' || character == 0;
}

// On a terminal only printable ASCII goes out as it is: a control byte would be taken as a
// command by the terminal, and a byte above 127 is not text in the terminal's encoding.
char terminal_character(std::uint8_t character) {
    if (is_blank(character))
        return ' ';
    if (character < 0x20 || character > 0x7E)
        return '?';
    return static_cast<char>(character);
}

void append_attribute(std::string& out, std::uint8_t attribute) {
    const int foreground = attribute & 15;
    const int background = (attribute >> 4) & 7;
    const int foreground_code =
        (foreground < 8 ? 30 : 90) + terminal_colour[static_cast<std::size_t>(foreground & 7)];
    out += "\x1b[0;";
    out += std::to_string(foreground_code);
    out += ';';
    out += std::to_string(40 + terminal_colour[static_cast<std::size_t>(background)]);
    if ((attribute & 128) != 0)
        out += ";5";
    out += 'm';
}

// A blank on black shows nothing: such cells at the end of a row are left out.
bool shows_nothing(const TextCell& cell, bool use_colour) {
    return is_blank(cell.character) && (!use_colour || (cell.attribute & 0x70) == 0);
}

std::string terminal_image(const TextConsole& console, bool use_colour) {
    const std::size_t used_rows = console_plain_lines(console).size();
    std::string out(clear_terminal);
    for (std::size_t r = 0; r < used_rows; ++r) {
        const auto& row = console.cells[r];
        std::size_t end = row.size();
        while (end > 0 && shows_nothing(row[end - 1], use_colour))
            --end;
        int current = -1;
        for (std::size_t c = 0; c < end; ++c) {
            if (use_colour && row[c].attribute != current) {
                current = row[c].attribute;
                append_attribute(out, row[c].attribute);
            }
            out += terminal_character(row[c].character);
        }
        // Back to plain before the newline, so that no background runs on into the next row.
        if (current >= 0)
            out += reset_attributes;
        out += '\n';
    }
    if (use_colour)
        out += reset_attributes;
    return out;
}

std::string plain_image(const TextConsole& console) {
    std::string out;
    for (const std::string& line : console_plain_lines(console)) {
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace

void write_text_console(const TextConsole& console, int fd, bool is_terminal, bool use_colour) {
    if (is_terminal)
        write_all_quietly(fd, terminal_image(console, use_colour));
    else
        write_all_quietly(fd, plain_image(console));
}

void write_text_console_to_stdout(const TextConsole& console) {
    const StandardOutputKind kind = standard_output_kind();
    write_text_console(console, 1, kind.is_terminal && kind.takes_escapes, colour_wanted());
}

void write_text_console_to_fd(const TextConsole& console, int fd) {
    write_all_quietly(fd, text_console_bytes_for_fd(console, fd));
}

std::string text_console_bytes_for_fd(const TextConsole& console, int fd) {
    return is_terminal(fd) ? terminal_image(console, colour_wanted()) : plain_image(console);
}

}  // namespace intro
