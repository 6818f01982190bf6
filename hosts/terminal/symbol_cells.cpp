// SPDX-License-Identifier: MIT
#include "hosts/terminal/symbol_cells.h"

#include <bit>
#include <cstddef>

namespace intro {

namespace {

// A way to split a cell in two: the shape drawn in the foreground, its sub-pixels and
// how many they are.
struct Split {
    std::uint8_t shape;
    std::uint8_t sub_pixels;
    std::uint32_t size;
};

constexpr Split split_of(std::uint8_t shape) {
    const std::uint8_t bits = shape_sub_pixels(shape);
    return Split{shape, bits, static_cast<std::uint32_t>(std::popcount(bits))};
}

// The nine ways, the halves first: on a tie the split that comes first is taken.
constexpr std::array<Split, 9> splits = {
    split_of(top_left | top_right),    // top / bottom
    split_of(top_left | bottom_left),  // left / right
    split_of(top_left),
    split_of(top_right),
    split_of(bottom_left),
    split_of(bottom_right),             // one quadrant / the other three
    split_of(top_left | bottom_right),  // the diagonals
    split_of(lower_quarter),            // the lowest quarter / the rest
    split_of(lower_three_quarters),     // the top quarter / the rest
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
    // The split whose sides' means are closest, then the means at the depth: a palette may
    // take both to one colour.
    const Split* best = nullptr;
    std::uint64_t best_score = 0;
    Sums best_in;
    Sums best_out;
    for (const Split& split : splits) {
        Sums in;
        Sums out;
        for (std::size_t i = 0; i < block.size(); ++i) {
            if ((split.sub_pixels >> i) & 1)
                in.add(block[i]);
            else
                out.add(block[i]);
        }
        const std::uint64_t score = split_score(in, split.size, out);
        if (best == nullptr || score > best_score) {
            best = &split;
            best_score = score;
            best_in = in;
            best_out = out;
        }
    }
    SymbolCell cell{best->shape, cell_colour(best_in.mean(best->size), depth),
                    cell_colour(best_out.mean(8 - best->size), depth)};
    if (cell.fg == cell.bg)
        return SymbolCell{0, cell.fg, cell.fg};
    if (cell.pattern < 16 && (cell.pattern & top_left) != 0)
        cell = SymbolCell{static_cast<std::uint8_t>(cell.pattern ^ 15), cell.bg, cell.fg};
    return cell;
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
