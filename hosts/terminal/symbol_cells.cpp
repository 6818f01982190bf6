// SPDX-License-Identifier: MIT
#include "hosts/terminal/symbol_cells.h"

#include <bit>
#include <cstddef>

namespace intro {

namespace {

// The nine ways to split a cell in two, the halves first: on a tie the split that comes
// first is taken.
constexpr std::array<std::uint8_t, 9> splits = {
    top_left | top_right,    // top / bottom
    top_left | bottom_left,  // left / right
    top_left,
    top_right,
    bottom_left,
    bottom_right,             // one quadrant / the other three
    top_left | bottom_right,  // the diagonals
    lower_quarter,            // the lowest quarter / the rest
    lower_three_quarters,     // the top quarter / the rest
};

struct Sums {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    void add(Rgb c) {
        red += red_of(c);
        green += green_of(c);
        blue += blue_of(c);
    }
    Rgb mean(std::uint32_t n) const {
        return pack_rgb((red + n / 2) / n, (green + n / 2) / n, (blue + n / 2) / n);
    }
};

// The least squared error of a split is the sum of the squares less sum(a)^2 / |a| +
// sum(b)^2 / |b| on each channel: the split with the largest of the latter wins. Scaled by
// 12 so that sides of 2, 4 and 6 sub-pixels all come out whole.
std::uint64_t split_score(const Sums& a, std::uint32_t size_a, const Sums& b) {
    const std::uint64_t weight_a = 12 / size_a;
    const std::uint64_t weight_b = 12 / (8 - size_a);
    const auto sq = [](std::uint32_t v) { return static_cast<std::uint64_t>(v) * v; };
    return weight_a * (sq(a.red) + sq(a.green) + sq(a.blue)) +
           weight_b * (sq(b.red) + sq(b.green) + sq(b.blue));
}

// The squared error of what a cell of palette colours shows against the sub-pixels.
std::uint64_t shown_error(const CellBlock& block, const SymbolCell& cell) {
    const std::uint8_t in_fg = shape_sub_pixels(cell.pattern);
    std::uint64_t error = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const Rgb shown = palette_256_rgb(((in_fg >> i) & 1) != 0 ? cell.fg : cell.bg);
        const auto d = [](std::uint32_t a, std::uint32_t b) {
            const std::int64_t v = static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b);
            return static_cast<std::uint64_t>(v * v);
        };
        error += d(red_of(shown), red_of(block[i])) + d(green_of(shown), green_of(block[i])) +
                 d(blue_of(shown), blue_of(block[i]));
    }
    return error;
}

}  // namespace

SymbolCell match_cell(const CellBlock& block, TerminalColours depth) {
    const Rgb first = block[0];
    bool one_colour = true;
    for (const Rgb c : block)
        one_colour = one_colour && c == first;
    if (one_colour) {
        const std::uint32_t c = cell_colour(first, depth);
        return SymbolCell{0, c, c};
    }
    // Each split with its sides' means at the depth. In full colour the means are the
    // colours shown, and the best split is the one whose means are closest. A palette
    // moves each mean to its nearest colour, which can make another split (or one colour
    // for the whole cell) the closer one: there each is weighed by what it shows.
    const bool exact =
        depth != TerminalColours::colours_256 && depth != TerminalColours::colours_16;
    SymbolCell best;
    std::uint64_t best_score = 0;
    if (!exact) {
        Sums all;
        for (const Rgb c : block)
            all.add(c);
        const std::uint32_t c = cell_colour(all.mean(8), depth);
        best = SymbolCell{0, c, c};
        best_score = shown_error(block, best);
    }
    for (const std::uint8_t split : splits) {
        const std::uint8_t in_fg = shape_sub_pixels(split);
        Sums in;
        Sums out;
        for (std::size_t i = 0; i < block.size(); ++i) {
            if ((in_fg >> i) & 1)
                in.add(block[i]);
            else
                out.add(block[i]);
        }
        const auto size_in = static_cast<std::uint32_t>(std::popcount(in_fg));
        if (exact) {
            const std::uint64_t score = split_score(in, size_in, out);
            if (best.pattern == 0 || score > best_score) {
                best = SymbolCell{split, in.mean(size_in), out.mean(8 - size_in)};
                best_score = score;
            }
            continue;
        }
        const SymbolCell cell{split, cell_colour(in.mean(size_in), depth),
                              cell_colour(out.mean(8 - size_in), depth)};
        const std::uint64_t error = shown_error(block, cell);
        if (error < best_score) {
            best = cell;
            best_score = error;
        }
    }
    if (best.fg == best.bg)
        return SymbolCell{0, best.fg, best.fg};
    if (best.pattern < 16 && (best.pattern & top_left) != 0)
        best = SymbolCell{static_cast<std::uint8_t>(best.pattern ^ 15), best.bg, best.fg};
    return best;
}

int update_symbol_cells(const VideoState& frame, int columns, int rows, TerminalColours depth,
                        SymbolCells& state) {
    const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    const bool resized = state.columns != columns || state.rows != rows || state.depth != depth;
    if (resized) {
        state.columns = columns;
        state.rows = rows;
        state.depth = depth;
        state.keys.assign(count, CellBlock{});
        state.cells.assign(count, SymbolCell{});
    }
    sample_frame(frame, columns * 2, rows * 4, state.sub);
    const std::size_t width = static_cast<std::size_t>(columns) * 2;
    int matched = 0;
    for (std::size_t row = 0; row < static_cast<std::size_t>(rows); ++row) {
        const Rgb* top = &state.sub.values[row * 4 * width];
        for (std::size_t column = 0; column < static_cast<std::size_t>(columns); ++column) {
            CellBlock block;
            for (std::size_t r = 0; r < 4; ++r) {
                block[r * 2] = top[r * width + column * 2];
                block[r * 2 + 1] = top[r * width + column * 2 + 1];
            }
            const std::size_t at = row * static_cast<std::size_t>(columns) + column;
            if (!resized && block == state.keys[at])
                continue;
            state.keys[at] = block;
            state.cells[at] = match_cell(block, depth);
            ++matched;
        }
    }
    return matched;
}

}  // namespace intro
