// SPDX-License-Identifier: MIT
#include "hosts/terminal/symbol_cells.h"

#include <bit>
#include <cstddef>

namespace intro {

namespace {

// The seven ways to split four quadrants in two, the two halves first: on a tie the
// split that comes first is taken.
constexpr std::array<std::uint8_t, 7> splits = {
    top_left | top_right,    // top / bottom
    top_left | bottom_left,  // left / right
    top_left,
    top_right,
    bottom_left,
    bottom_right,             // one quadrant / the other three
    top_left | bottom_right,  // the diagonals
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
// 6 so that sides of 1, 2 and 3 quadrants all come out whole.
std::uint64_t split_score(const Sums& a, std::uint32_t size_a, const Sums& b) {
    const std::uint64_t weight_a = 6 / size_a;
    const std::uint64_t weight_b = 6 / (4 - size_a);
    const auto sq = [](std::uint32_t v) { return static_cast<std::uint64_t>(v) * v; };
    return weight_a * (sq(a.red) + sq(a.green) + sq(a.blue)) +
           weight_b * (sq(b.red) + sq(b.green) + sq(b.blue));
}

// The squared error of what a cell of palette colours shows against the four quadrants.
std::uint64_t shown_error(const CellQuadrants& quadrants, const SymbolCell& cell) {
    std::uint64_t error = 0;
    for (std::size_t q = 0; q < 4; ++q) {
        const Rgb shown = palette_256_rgb(((cell.pattern >> q) & 1) != 0 ? cell.fg : cell.bg);
        const auto d = [](std::uint32_t a, std::uint32_t b) {
            const std::int64_t v = static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b);
            return static_cast<std::uint64_t>(v * v);
        };
        error += d(red_of(shown), red_of(quadrants[q])) +
                 d(green_of(shown), green_of(quadrants[q])) +
                 d(blue_of(shown), blue_of(quadrants[q]));
    }
    return error;
}

}  // namespace

SymbolCell match_cell(const CellQuadrants& quadrants, TerminalColours depth) {
    const Rgb first = quadrants[0];
    if (quadrants[1] == first && quadrants[2] == first && quadrants[3] == first) {
        const std::uint32_t c = cell_colour(first, depth);
        return SymbolCell{0, c, c};
    }
    // Each split with its sides' means at the depth. In full colour the means are the
    // colours shown, and the best split is the one whose means are closest. A palette
    // moves each mean to its nearest colour, which can make another split (or one colour
    // for all four) the closer one: there each is weighed by what it shows.
    const bool exact =
        depth != TerminalColours::colours_256 && depth != TerminalColours::colours_16;
    SymbolCell best;
    std::uint64_t best_score = 0;
    if (!exact) {
        Sums all;
        for (const Rgb q : quadrants)
            all.add(q);
        const std::uint32_t c = cell_colour(all.mean(4), depth);
        best = SymbolCell{0, c, c};
        best_score = shown_error(quadrants, best);
    }
    for (const std::uint8_t split : splits) {
        Sums in;
        Sums out;
        for (std::size_t q = 0; q < 4; ++q) {
            if ((split >> q) & 1)
                in.add(quadrants[q]);
            else
                out.add(quadrants[q]);
        }
        const auto size_in = static_cast<std::uint32_t>(std::popcount(split));
        if (exact) {
            const std::uint64_t score = split_score(in, size_in, out);
            if (best.pattern == 0 || score > best_score) {
                best = SymbolCell{split, in.mean(size_in), out.mean(4 - size_in)};
                best_score = score;
            }
            continue;
        }
        const SymbolCell cell{split, cell_colour(in.mean(size_in), depth),
                              cell_colour(out.mean(4 - size_in), depth)};
        const std::uint64_t error = shown_error(quadrants, cell);
        if (error < best_score) {
            best = cell;
            best_score = error;
        }
    }
    if (best.fg == best.bg)
        return SymbolCell{0, best.fg, best.fg};
    if ((best.pattern & top_left) != 0)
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
        state.keys.assign(count, CellQuadrants{});
        state.cells.assign(count, SymbolCell{});
    }
    sample_frame(frame, columns * 2, rows * 2, state.sub);
    const std::size_t width = static_cast<std::size_t>(columns) * 2;
    int matched = 0;
    for (std::size_t row = 0; row < static_cast<std::size_t>(rows); ++row) {
        const Rgb* top = &state.sub.values[row * 2 * width];
        const Rgb* bottom = top + width;
        for (std::size_t column = 0; column < static_cast<std::size_t>(columns); ++column) {
            const CellQuadrants quadrants = {top[column * 2], top[column * 2 + 1],
                                             bottom[column * 2], bottom[column * 2 + 1]};
            const std::size_t at = row * static_cast<std::size_t>(columns) + column;
            if (!resized && quadrants == state.keys[at])
                continue;
            state.keys[at] = quadrants;
            state.cells[at] = match_cell(quadrants, depth);
            ++matched;
        }
    }
    return matched;
}

}  // namespace intro
