// SPDX-License-Identifier: MIT
#include "hosts/terminal/cell_writer.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace intro {

namespace {

constexpr std::string_view clear_screen = "\x1b[0m\x1b[2J";

// A shape's glyph; `swapped`: the glyph draws the shape's background part, so it goes in
// the colours swapped.
struct Glyph {
    std::string_view text;
    bool swapped = false;
};

// The glyph of each shape (symbol_cells.h: quadrants as bits 1 top left, 2 top right,
// 4 bottom left, 8 bottom right; then the lowest quarter and three quarters).
constexpr std::array<Glyph, cell_shapes> block_glyphs = {{
    {" "},
    {"▘"},
    {"▝"},
    {"▀"},
    {"▖"},
    {"▌"},
    {"▞"},
    {"▛"},
    {"▗"},
    {"▚"},
    {"▐"},
    {"▜"},
    {"▄"},
    {"▙"},
    {"▟"},
    {"█"},
    {"▂"},
    {"▆"},
}};
// ASCII stand-ins: a quadrant, a half or a diagonal has a character of its shape; three
// quadrants are the fourth in the colours swapped, and so is a full block (a space).
constexpr std::array<Glyph, cell_shapes> ascii_glyphs = {{
    {" "},
    {"`"},
    {"'"},
    {"\""},
    {","},
    {"["},
    {"/"},
    {".", true},
    {"."},
    {"\\"},
    {"]"},
    {",", true},
    {"_"},
    {"'", true},
    {"`", true},
    {" ", true},
    {"_"},
    {"\"", true},
}};

// Unchanged cells sent again to reach a changed one only up to this many: a cursor move
// forward takes 3 or 4 bytes, an unchanged cell one at least.
constexpr int longest_resent_gap = 4;

// Where the bytes go: a string, or a count of them to weigh one way against another.
struct ByteCount {
    std::size_t bytes = 0;
    void operator+=(char) { ++bytes; }
    void operator+=(std::string_view text) { bytes += text.size(); }
    void append(const char* begin, const char* end) {
        bytes += static_cast<std::size_t>(end - begin);
    }
};

template <typename Out>
void append_number(Out& out, int value) {
    std::array<char, 12> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    out.append(digits.data(), end);
}

// A colour's part of an attribute code: 38;2;r;g;b or 48;2;r;g;b in full colour, 38;5;n
// or 48;5;n in 256 colours, 30-37 and 90-97 or 40-47 and 100-107 in 16.
template <typename Out>
void append_colour(Out& out, std::uint32_t colour, bool foreground, TerminalColours depth) {
    switch (depth) {
        case TerminalColours::colours_16:
            if (colour < 8) {
                append_number(out, static_cast<int>((foreground ? 30 : 40) + colour));
            } else {
                append_number(out, static_cast<int>((foreground ? 90 : 100) + colour - 8));
            }
            return;
        case TerminalColours::colours_256:
            out += foreground ? std::string_view("38;5;") : std::string_view("48;5;");
            append_number(out, static_cast<int>(colour));
            return;
        default:
            out += foreground ? std::string_view("38;2;") : std::string_view("48;2;");
            append_number(out, static_cast<int>(red_of(colour)));
            out += ';';
            append_number(out, static_cast<int>(green_of(colour)));
            out += ';';
            append_number(out, static_cast<int>(blue_of(colour)));
            return;
    }
}

// A way to draw a cell: a glyph and the colours it needs.
struct CellForm {
    std::string_view glyph;
    bool needs_fg = false;
    bool needs_bg = false;
    std::uint32_t fg = 0;
    std::uint32_t bg = 0;
};

// Appends the form with the attribute code it needs from `pen`, which becomes its colours.
template <typename Out>
void append_form(Out& out, CellPen& pen, const CellForm& form, TerminalColours depth) {
    const bool set_fg = form.needs_fg && !(pen.fg_set && pen.fg == form.fg);
    const bool set_bg = form.needs_bg && !(pen.bg_set && pen.bg == form.bg);
    if (set_fg || set_bg) {
        out += std::string_view("\x1b[");
        if (set_fg)
            append_colour(out, form.fg, true, depth);
        if (set_fg && set_bg)
            out += ';';
        if (set_bg)
            append_colour(out, form.bg, false, depth);
        out += 'm';
    }
    if (set_fg) {
        pen.fg_set = true;
        pen.fg = form.fg;
    }
    if (set_bg) {
        pen.bg_set = true;
        pen.bg = form.bg;
    }
    out += form.glyph;
}

// A shape's glyph in its colours.
CellForm form_of(const Glyph& glyph, std::uint32_t fg, std::uint32_t bg) {
    return glyph.swapped ? CellForm{glyph.text, true, true, bg, fg}
                         : CellForm{glyph.text, true, true, fg, bg};
}

// The form of the cell that takes the fewest bytes from `pen`: a cell of one colour as a
// space in the background colour or a full block in the foreground colour; a cell in
// quadrants as its glyph or as the opposite glyph with the colours swapped.
CellForm cheapest_form(const CellPen& pen, const SymbolCell& cell, const CellStyle& style) {
    std::array<CellForm, 2> forms;
    std::size_t count = 0;
    if (cell.pattern == 0) {
        forms[count++] = CellForm{" ", false, true, 0, cell.bg};
        if (!style.ascii)
            forms[count++] = CellForm{block_glyphs[15].text, true, false, cell.bg, 0};
    } else {
        const auto& glyphs = style.ascii ? ascii_glyphs : block_glyphs;
        forms[count++] = form_of(glyphs[cell.pattern], cell.fg, cell.bg);
        if (cell.pattern < 16)
            forms[count++] = form_of(glyphs[cell.pattern ^ 15u], cell.bg, cell.fg);
    }
    if (count == 1)
        return forms[0];
    std::array<ByteCount, 2> cost;
    for (std::size_t i = 0; i < 2; ++i) {
        CellPen trial = pen;
        append_form(cost[i], trial, forms[i], style.depth);
    }
    return cost[1].bytes < cost[0].bytes ? forms[1] : forms[0];
}

template <typename Out>
void append_cell(Out& out, CellPen& pen, const SymbolCell& cell, const CellStyle& style) {
    append_form(out, pen, cheapest_form(pen, cell, style), style.depth);
}

struct Cursor {
    bool known = false;
    int row = 0;
    int column = 0;
};

// The shortest move of the cursor to 1-based (row, column): absolute (a 1 left out), or
// forward along the row or down the column it is in. Empty when it is there.
std::string cursor_move(const Cursor& cursor, int row, int column) {
    std::string best = "\x1b[";
    if (row != 1)
        append_number(best, row);
    if (column != 1) {
        best += ';';
        append_number(best, column);
    }
    best += 'H';
    if (!cursor.known)
        return best;
    if (cursor.row == row && cursor.column == column)
        return {};
    const auto consider = [&best](int count, char final) {
        std::string move = "\x1b[";
        if (count != 1)
            append_number(move, count);
        move += final;
        if (move.size() < best.size())
            best = std::move(move);
    };
    // A row's cells are sent left to right: the cursor is only ever behind the next cell.
    if (cursor.row == row && column > cursor.column) {
        consider(column - cursor.column, 'C');
        consider(column, 'G');
    } else if (cursor.column == column && row > cursor.row) {
        consider(row - cursor.row, 'B');
    }
    return best;
}

}  // namespace

void append_changed_cells(std::string& out, ShownCells& shown, const CellRect& place,
                          const std::vector<SymbolCell>& next, const CellStyle& style) {
    const bool all = shown.place != place || shown.cells.size() != next.size();
    if (all) {
        out += clear_screen;
        shown.place = place;
        shown.pen = {};
        shown.cells.assign(next.size(), SymbolCell{});
    }
    Cursor cursor;
    for (int r = 0; r < place.rows; ++r) {
        const std::size_t row_at =
            static_cast<std::size_t>(r) * static_cast<std::size_t>(place.columns);
        for (int c = 0; c < place.columns; ++c) {
            const std::size_t at = row_at + static_cast<std::size_t>(c);
            if (!all && shown.cells[at] == next[at])
                continue;
            const int row = place.top + r;
            const int column = place.left + c;
            const std::string move = cursor_move(cursor, row, column);
            const int gap = column - cursor.column;
            bool resend = false;
            if (!move.empty() && cursor.known && cursor.row == row && gap > 0 &&
                gap <= longest_resent_gap) {
                // The unchanged cells before this one sent again, or the move: the shorter.
                ByteCount resent;
                CellPen resent_pen = shown.pen;
                for (std::size_t k = at - static_cast<std::size_t>(gap); k <= at; ++k)
                    append_cell(resent, resent_pen, next[k], style);
                ByteCount direct{move.size()};
                CellPen direct_pen = shown.pen;
                append_cell(direct, direct_pen, next[at], style);
                resend = resent.bytes < direct.bytes;
            }
            if (resend) {
                for (std::size_t k = at - static_cast<std::size_t>(gap); k <= at; ++k)
                    append_cell(out, shown.pen, next[k], style);
            } else {
                out += move;
                append_cell(out, shown.pen, next[at], style);
            }
            shown.cells[at] = next[at];
            cursor = Cursor{c + 1 < place.columns, row, column + 1};
        }
    }
}

}  // namespace intro
