// SPDX-License-Identifier: MIT
// A small model of a terminal's screen for the tests of symbol cells: it plays the bytes
// the cell writer sends (cursor moves, colour codes, a clear, characters) onto a grid of
// cells and says which cells show what. A sequence it does not know, or a character
// written past the right edge, is a failure: the writer must never rely on a wrap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/cell_colours.h"
#include "hosts/terminal/symbol_cells.h"

namespace intro {

struct ScreenCell {
    std::string glyph = " ";
    bool fg_set = false;
    bool bg_set = false;
    std::uint32_t fg = 0;  // 0xRRGGBB, or a colour number 0..255
    std::uint32_t bg = 0;
};

class CellScreen {
  public:
    CellScreen(int columns, int rows)
        : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

    // Plays `bytes`; false, with what went wrong in error(), at the first thing it cannot.
    bool play(std::string_view bytes) {
        while (!bytes.empty()) {
            if (bytes.front() == '\x1b') {
                if (bytes.size() < 3 || bytes[1] != '[')
                    return fail("an escape that is not a control sequence");
                std::size_t end = 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e))
                    ++end;
                if (end == bytes.size())
                    return fail("a control sequence cut short");
                if (!control(bytes.substr(2, end - 2), bytes[end]))
                    return false;
                bytes.remove_prefix(end + 1);
                continue;
            }
            const auto lead = static_cast<unsigned char>(bytes.front());
            const std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
            if (lead < 0x20 || length > bytes.size())
                return fail("a control character or a character cut short");
            if (column_ > columns_ || row_ > rows_)
                return fail("a character written outside the screen");
            ScreenCell& cell = cells_[index(row_, column_)];
            cell = pen_;
            cell.glyph = std::string(bytes.substr(0, length));
            ++column_;
            bytes.remove_prefix(length);
        }
        return true;
    }

    // 1-based, as the terminal counts.
    const ScreenCell& at(int row, int column) const { return cells_[index(row, column)]; }
    const std::string& error() const { return error_; }

  private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>((row - 1) * columns_ + (column - 1));
    }

    bool fail(const std::string& what) {
        error_ = what;
        return false;
    }

    static std::vector<int> numbers(std::string_view text) {
        std::vector<int> out(1, -1);  // -1: left out
        for (const char c : text) {
            if (c == ';') {
                out.push_back(-1);
            } else {
                out.back() = (out.back() < 0 ? 0 : out.back() * 10) + (c - '0');
            }
        }
        return out;
    }

    bool control(std::string_view parameters, char final) {
        if (!parameters.empty() && parameters.front() == '?')
            return true;  // a mode set or reset (synchronized output)
        for (const char c : parameters) {
            if ((c < '0' || c > '9') && c != ';')
                return fail("a parameter the model does not know");
        }
        const std::vector<int> n = numbers(parameters);
        const auto count = [&n](std::size_t i) { return i < n.size() && n[i] > 0 ? n[i] : 1; };
        switch (final) {
            case 'H':
                row_ = count(0);
                column_ = count(1);
                return true;
            case 'C':
                column_ += count(0);
                return true;
            case 'D':
                column_ -= count(0);
                return true;
            case 'G':
                column_ = count(0);
                return true;
            case 'B':
                row_ += count(0);
                return true;
            case 'J':
                if (n[0] != 2)
                    return fail("a clear of part of the screen");
                for (ScreenCell& cell : cells_)
                    cell = ScreenCell{};
                return true;
            case 'm':
                return colours(n);
            default:
                return fail(std::string("a control sequence ending in ") + final);
        }
    }

    bool colours(const std::vector<int>& n) {
        for (std::size_t i = 0; i < n.size(); ++i) {
            const int code = n[i] < 0 ? 0 : n[i];
            if (code == 0) {
                pen_ = ScreenCell{};
            } else if ((code == 38 || code == 48) && i + 1 < n.size()) {
                const bool fg = code == 38;
                std::uint32_t colour = 0;
                if (n[i + 1] == 2 && i + 4 < n.size()) {
                    colour = pack_rgb(static_cast<std::uint32_t>(n[i + 2]),
                                      static_cast<std::uint32_t>(n[i + 3]),
                                      static_cast<std::uint32_t>(n[i + 4]));
                    i += 4;
                } else if (n[i + 1] == 5 && i + 2 < n.size()) {
                    colour = static_cast<std::uint32_t>(n[i + 2]);
                    i += 2;
                } else {
                    return fail("a colour code cut short");
                }
                (fg ? pen_.fg_set : pen_.bg_set) = true;
                (fg ? pen_.fg : pen_.bg) = colour;
            } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
                pen_.fg_set = true;
                pen_.fg = static_cast<std::uint32_t>(code >= 90 ? code - 90 + 8 : code - 30);
            } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
                pen_.bg_set = true;
                pen_.bg = static_cast<std::uint32_t>(code >= 100 ? code - 100 + 8 : code - 40);
            } else {
                return fail("an attribute the model does not know");
            }
        }
        return true;
    }

    int columns_;
    int rows_;
    std::vector<ScreenCell> cells_;
    ScreenCell pen_;
    int row_ = 1;
    int column_ = 1;
    std::string error_;
};

// The sub-pixels each glyph draws in the foreground colour, two across and four down (bit
// 2 * row + column), -1 for a glyph that is no cell of the picture. An ASCII stand-in
// counts as the shape it stands for: a quadrant, a half or a diagonal.
inline int glyph_sub_pixels(const std::string& glyph) {
    static const std::vector<std::pair<std::string, int>> glyphs = {
        {" ", 0x00}, {"▘", 0x05}, {"▝", 0x0a}, {"▀", 0x0f}, {"▖", 0x50},  {"▌", 0x55}, {"▞", 0x5a},
        {"▛", 0x5f}, {"▗", 0xa0}, {"▚", 0xa5}, {"▐", 0xaa}, {"▜", 0xaf},  {"▄", 0xf0}, {"▙", 0xf5},
        {"▟", 0xfa}, {"█", 0xff}, {"▂", 0xc0}, {"▆", 0xfc}, {"`", 0x05},  {"'", 0x0a}, {"\"", 0x0f},
        {",", 0x50}, {"[", 0x55}, {"/", 0x5a}, {".", 0xa0}, {"\\", 0xa5}, {"]", 0xaa}, {"_", 0xf0},
    };
    for (const auto& [text, bits] : glyphs) {
        if (text == glyph)
            return bits;
    }
    return -1;
}

// Whether the screen's cell shows `cell`: each sub-pixel in the colour the cell gives it.
// `ascii`: the shapes of a quarter and three quarters are drawn as the half nearest them.
inline bool shows(const ScreenCell& screen, const SymbolCell& cell, bool ascii = false) {
    const int bits = glyph_sub_pixels(screen.glyph);
    if (bits < 0)
        return false;
    std::uint8_t wanted_bits = shape_sub_pixels(cell.pattern);
    if (ascii && cell.pattern == lower_quarter)
        wanted_bits = shape_sub_pixels(bottom_left | bottom_right);
    if (ascii && cell.pattern == lower_three_quarters)
        wanted_bits = shape_sub_pixels(bottom_left | bottom_right);
    for (int i = 0; i < 8; ++i) {
        const bool in_fg = ((bits >> i) & 1) != 0;
        if (!(in_fg ? screen.fg_set : screen.bg_set))
            return false;
        const std::uint32_t shown = in_fg ? screen.fg : screen.bg;
        const std::uint32_t wanted = ((wanted_bits >> i) & 1) != 0 ? cell.fg : cell.bg;
        if (shown != wanted)
            return false;
    }
    return true;
}

}  // namespace intro
