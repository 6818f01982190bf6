// SPDX-License-Identifier: MIT
#include "apps/terminal-fidelity/glyph_coverage.h"

#include <algorithm>

namespace intro::fidelity {

namespace {

// The coverage of the rectangle [x0, x1) x [y0, y1) of the cell, in eighths of its width
// and height.
Coverage rectangle(int x0, int y0, int x1, int y1) {
    Coverage out{};
    for (int row = 0; row < 4; ++row) {
        const int top = row * 2;
        const int height = std::max(0, std::min(y1, top + 2) - std::max(y0, top));
        for (int column = 0; column < 2; ++column) {
            const int left = column * 4;
            const int width = std::max(0, std::min(x1, left + 4) - std::max(x0, left));
            out[static_cast<std::size_t>(row * 2 + column)] =
                static_cast<float>(width * height) / 8.0F;
        }
    }
    return out;
}

Coverage uniform(float share) {
    Coverage out;
    out.fill(share);
    return out;
}

// Quadrants: bit 0 upper left, 1 upper right, 2 lower left, 3 lower right.
Coverage quadrants(int bits) {
    Coverage out{};
    for (int i = 0; i < 8; ++i) {
        const int quadrant = (i / 4) * 2 + i % 2;
        out[static_cast<std::size_t>(i)] = (bits >> quadrant & 1) ? 1.0F : 0.0F;
    }
    return out;
}

// Sextants: bits 0..5 from the upper left, row after row, each a third of the height.
Coverage sextants(int bits) {
    Coverage out{};
    for (int sextant = 0; sextant < 6; ++sextant) {
        if (!(bits >> sextant & 1))
            continue;
        const int column = sextant % 2;
        // The sextant's rows in twelfths of the height: [4 * row, 4 * row + 4).
        const int top = (sextant / 2) * 4;
        for (int row = 0; row < 4; ++row) {
            const int overlap =
                std::max(0, std::min(top + 4, row * 3 + 3) - std::max(top, row * 3));
            out[static_cast<std::size_t>(row * 2 + column)] += static_cast<float>(overlap) / 3.0F;
        }
    }
    return out;
}

}  // namespace

std::optional<Coverage> block_coverage(char32_t g) {
    if (g == U' ' || g == U'\u00a0')
        return uniform(0);
    if (g == U'\u2580')
        return rectangle(0, 0, 8, 4);
    if (g >= U'\u2581' && g <= U'\u2588')  // lower 1/8 .. full
        return rectangle(0, 8 - static_cast<int>(g - U'\u2580'), 8, 8);
    if (g >= U'\u2589' && g <= U'\u258f')  // left 7/8 .. 1/8
        return rectangle(0, 0, 8 - static_cast<int>(g - U'\u2588'), 8);
    switch (g) {
        case U'\u2590':
            return rectangle(4, 0, 8, 8);
        case U'\u2591':
            return uniform(0.25F);
        case U'\u2592':
            return uniform(0.5F);
        case U'\u2593':
            return uniform(0.75F);
        case U'\u2594':
            return rectangle(0, 0, 8, 1);
        case U'\u2595':
            return rectangle(7, 0, 8, 8);
        case U'\u2596':
            return quadrants(4);
        case U'\u2597':
            return quadrants(8);
        case U'\u2598':
            return quadrants(1);
        case U'\u2599':
            return quadrants(1 | 4 | 8);
        case U'\u259a':
            return quadrants(1 | 8);
        case U'\u259b':
            return quadrants(1 | 2 | 4);
        case U'\u259c':
            return quadrants(1 | 2 | 8);
        case U'\u259d':
            return quadrants(2);
        case U'\u259e':
            return quadrants(2 | 4);
        case U'\u259f':
            return quadrants(2 | 4 | 8);
        default:
            break;
    }
    if (g >= U'\U0001FB00' && g <= U'\U0001FB3B') {
        // The 60 sextants leave out the empty, the two halves and the full cell.
        int bits = static_cast<int>(g - U'\U0001FB00') + 1;
        if (bits >= 21)
            ++bits;
        if (bits >= 42)
            ++bits;
        return sextants(bits);
    }
    return std::nullopt;
}

float rough_coverage(char32_t g) {
    if (g == U'.' || g == U',' || g == U'\'' || g == U'`' || g == U'-' || g == U'_')
        return 0.1F;
    if (g == U':' || g == U';' || g == U'"' || g == U'~' || g == U'^' || g == U'=')
        return 0.2F;
    if (g == U'#' || g == U'@' || g == U'M' || g == U'W' || g == U'%' || g == U'&')
        return 0.5F;
    return 0.35F;
}

}  // namespace intro::fidelity
